#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quorvel {

// The entries of a list box and its one selection, as the window port's list operations act on
// them, kept in memory. A scan inserts every name at the front and a save reads every entry
// back, so both take constant time per entry. A bad index throws Failure(kInvalidIndex).
class SelectableList {
 public:
  const std::deque<std::string>& entries() const { return entries_; }
  int16_t selected() const { return selected_; }

  // The selection stays on its entry, as a list box keeps it.
  void Insert(std::string text, int16_t index);
  // Removing the selected entry leaves nothing selected.
  void Remove(int16_t index);
  // Selects entry `index`, or none for -1, and gives its text; valid until the list changes.
  std::string_view Select(int16_t index);
  std::string SelectedText() const;

 private:
  std::deque<std::string> entries_;
  int16_t selected_ = -1;
};

}  // namespace quorvel
