/*
 * Keeps the entries in memory and checks each index before using it, so a bad one throws
 * kInvalidIndex and changes nothing.
 */
#include "core/list_only_port.h"

#include <utility>

#include "port/failure.h"

namespace quorvel {

void ListOnlyPort::ListInsert(std::string text, int16_t index) {
  // An index equal to the size appends: with 3 entries, 3 is accepted and 4 throws.
  if (index < 0 || index > static_cast<int>(list_.size()))
    throw Failure(failure_code::kInvalidIndex);
  list_.insert(list_.begin() + index, std::move(text));
}

void ListOnlyPort::ListRemove(int16_t index) {
  if (index < 0 || index >= static_cast<int>(list_.size()))
    throw Failure(failure_code::kInvalidIndex);
  list_.erase(list_.begin() + index);
}

std::string_view ListOnlyPort::ListItem(int16_t index) {
  if (index < -1 || index >= static_cast<int>(list_.size()))
    throw Failure(failure_code::kInvalidIndex);
  return index < 0 ? std::string_view() : list_[static_cast<std::size_t>(index)];
}

}  // namespace quorvel
