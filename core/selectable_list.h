#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// The entries of a list box and its one selection, as the window port's list operations act on
// them, kept in memory. A scan inserts every name at the front and a save reads every entry
// back, so both take constant time per entry: the entries are kept last first, and the front of
// the list is the back of a vector. The entries' bytes are carved from blocks of the
// list's own rather than taken from the heap one by one; what removed entries held comes back
// when the list is empty again, as it is at the start of every scan. A bad index throws
// Failure(kInvalidIndex).
class SelectableList {
 public:
  // The entries in list order: the kept vector, walked backwards.
  class Entries {
   public:
    using const_iterator = std::vector<std::string_view>::const_reverse_iterator;
    explicit Entries(const std::vector<std::string_view>& lastFirst) : lastFirst_(&lastFirst) {}
    const_iterator begin() const { return lastFirst_->rbegin(); }
    const_iterator end() const { return lastFirst_->rend(); }
    std::size_t size() const { return lastFirst_->size(); }
    std::string_view operator[](std::size_t index) const {
      return begin()[static_cast<std::ptrdiff_t>(index)];
    }

   private:
    const std::vector<std::string_view>* lastFirst_;
  };

  SelectableList() = default;
  SelectableList(const SelectableList&) = delete;
  SelectableList& operator=(const SelectableList&) = delete;

  Entries entries() const { return Entries(lastFirst_); }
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
  std::vector<std::string_view> lastFirst_;  // views into texts_
  int16_t selected_ = -1;
};

}  // namespace quorvel
