#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

// A byte string that grows at its front in amortised constant time, for a scan that reads
// backwards. Bytes live at the back of the buffer; the free room is in front of them.
class PrependText {
 public:
  void Prepend(char c) {
    if (start_ == 0)
      Grow();
    buffer_[--start_] = c;
  }
  void Prepend(std::string_view text) {
    while (start_ < text.size())
      Grow();
    start_ -= text.size();
    text.copy(buffer_.data() + start_, text.size());
  }
  void Clear() { start_ = buffer_.size(); }

  std::string_view View() const { return std::string_view(buffer_).substr(start_); }
  std::string Str() const { return std::string(View()); }
  std::size_t Size() const { return buffer_.size() - start_; }

 private:
  void Grow();

  std::string buffer_;
  std::size_t start_ = 0;
};

}  // namespace quorvel
