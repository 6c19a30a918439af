#pragma once

#include <cstdint>
#include <deque>
#include <memory_resource>
#include <string>
#include <string_view>

namespace quorvel {

// The entries of a list box and its one selection, as the window port's list operations act on
// them, kept in memory. A scan inserts every name at the front and a save reads every entry
// back, so both take constant time per entry. The entries' bytes are carved from blocks of the
// list's own rather than taken from the heap one by one; what removed entries held comes back
// when the list is empty again, as it is at the start of every scan. A bad index throws
// Failure(kInvalidIndex).
class SelectableList {
 public:
  using Entries = std::deque<std::string_view>;

  SelectableList() = default;
  SelectableList(const SelectableList&) = delete;
  SelectableList& operator=(const SelectableList&) = delete;

  const Entries& entries() const { return entries_; }
  int16_t selected() const { return selected_; }

  // The selection stays on its entry, as a list box keeps it.
  void Insert(std::string_view text, int16_t index);
  // Removing the selected entry leaves nothing selected.
  void Remove(int16_t index);
  // Selects entry `index`, or none for -1, and gives its text; valid until the list changes.
  std::string_view Select(int16_t index);
  std::string SelectedText() const;

 private:
  std::pmr::monotonic_buffer_resource texts_;
  Entries entries_;  // views into texts_
  int16_t selected_ = -1;
};

}  // namespace quorvel
