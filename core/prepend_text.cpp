/*
 * Moves the bytes to the back of a buffer twice as large, at least 16 bytes, so that `start_`
 * counts the new free room.
 */
#include "core/prepend_text.h"

#include <algorithm>

namespace quorvel {

void PrependText::Grow() {
  const std::size_t size = Size();
  const std::size_t capacity = std::max<std::size_t>(16, 2 * buffer_.size());
  std::string grown(capacity, '\0');
  std::copy(buffer_.end() - static_cast<std::ptrdiff_t>(size), buffer_.end(),
            grown.end() - static_cast<std::ptrdiff_t>(size));
  buffer_.swap(grown);
  start_ = buffer_.size() - size;
}

}  // namespace quorvel
