#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace quorvel::bench {

inline bool WriteAll(int fd, std::string_view bytes, off_t at) {
  return pwrite(fd, bytes.data(), bytes.size(), at) == static_cast<ssize_t>(bytes.size());
}

// The record a save appends past the end before it writes in place, as system calls only: its
// header page and zeros and a flush, the copy of the tail ending it and a flush. False when one
// fails.
inline bool RecordSteps(int fd, std::string_view tail, off_t oldLength, off_t newLength) {
  constexpr off_t kPage = 4096;
  const auto roundUp = [](off_t n) { return (n + kPage - 1) / kPage * kPage; };
  const off_t at = roundUp(std::max(oldLength, newLength));
  const off_t end = at + kPage + roundUp(static_cast<off_t>(tail.size()));
  return WriteAll(fd, std::string(static_cast<std::size_t>(end - at), '\0'), at) &&
         fsync(fd) == 0 && WriteAll(fd, tail, end - static_cast<off_t>(tail.size())) &&
         fsync(fd) == 0;
}

}  // namespace quorvel::bench
