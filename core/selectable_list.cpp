/*
 * Keeps the entries as views into the list's own memory and shifts the selected index as entries
 * come and go. Each index is checked before anything changes, so a bad one leaves the list as it
 * was.
 */
#include "core/selectable_list.h"

#include "port/failure.h"

namespace quorvel {
namespace {

[[noreturn, gnu::cold, gnu::noinline]] void FailInvalidIndex() {
  throw Failure(failure_code::kInvalidIndex);
}

inline void Require(bool valid) {
  if (!valid)
    FailInvalidIndex();
}

}  // namespace

void SelectableList::Insert(std::string_view text, int16_t index) {
  // An index equal to the size is allowed and appends.
  Require(index >= 0 && index <= static_cast<int>(entries_.size()));
  auto* kept = static_cast<char*>(texts_.allocate(text.size(), 1));
  const std::string_view entry(kept, text.copy(kept, text.size()));
  if (index == 0)
    entries_.push_front(entry);  // a scan's every insert
  else
    entries_.insert(entries_.begin() + index, entry);
  // With entry 2 selected, an insert at 2 or before makes it 3. No selection, -1, is below each
  // valid index and stays.
  if (selected_ >= index)
    ++selected_;
}

void SelectableList::Remove(int16_t index) {
  Require(index >= 0 && index < static_cast<int>(entries_.size()));
  entries_.erase(entries_.begin() + index);
  // Single entries can't be given back to a monotonic resource, and releasing it sooner would
  // leave the remaining views dangling.
  if (entries_.empty())
    texts_.release();
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
}

std::string_view SelectableList::Select(int16_t index) {
  Require(index >= -1 && index < static_cast<int>(entries_.size()));
  selected_ = index;
  return index < 0 ? std::string_view() : entries_[static_cast<std::size_t>(index)];
}

std::string SelectableList::SelectedText() const {
  return selected_ < 0 ? std::string() : std::string(entries_[static_cast<std::size_t>(selected_)]);
}

}  // namespace quorvel
