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

void PrependText::Prepend(std::string_view text) {
  while (start_ < text.size())
    Grow();
  start_ -= text.size();
  std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
}

void PrependText::Assign(std::string_view text) {
  buffer_.assign(text);
  start_ = 0;
}

std::string_view PrependText::Last(std::size_t n) const {
  const std::string_view all = View();
  return all.substr(all.size() - std::min(n, all.size()));
}

}  // namespace quorvel
