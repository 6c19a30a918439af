#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvel {

// Names are made of the bytes "!" to "~"; every other byte, the blank included, ends a run.
inline bool IsPrintable(unsigned char c) {
  return c >= 0x21 && c <= 0x7E;
}
inline bool IsPrintable(char c) {
  return IsPrintable(static_cast<unsigned char>(c));
}

// How many of the `limit` bytes before `end` are printable, counted back from `end` to the first
// that is not. Eight bytes are tested at once while all of them are printable, since a scan spends
// most of its time on the runs of names.
inline std::size_t PrintableRunBefore(const char* end, std::size_t limit) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  const char* start = end;
  while (static_cast<std::size_t>(end - start) + 8 <= limit) {
    uint64_t word = 0;
    std::memcpy(&word, start - 8, 8);
    // Some byte is below "!" or above "~": the classic tests for a byte under / over a bound.
    const uint64_t below = (word - kOnes * 0x21) & ~word & kHighBits;
    const uint64_t above = ((word + kOnes * (127 - 0x7E)) | word) & kHighBits;
    if ((below | above) != 0)
      break;
    start -= 8;
  }
  while (static_cast<std::size_t>(end - start) < limit && IsPrintable(start[-1]))
    --start;
  return static_cast<std::size_t>(end - start);
}

}  // namespace quorvel
