#pragma once

#include <bit>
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
// that is not. A scan spends most of its time on the runs of names, so eight bytes are tested at
// once: each byte's top bit says whether it is printable, worked out on its low seven bits so
// that no carry crosses into the next byte.
inline std::size_t PrintableRunBefore(const char* end, std::size_t limit) {
  const char* start = end;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kTopBits = kOnes * 0x80;
    while (static_cast<std::size_t>(end - start) + 8 <= limit) {
      uint64_t word = 0;
      std::memcpy(&word, start - 8, 8);
      const uint64_t low = word & ~kTopBits;
      const uint64_t fromBang = low + kOnes * (0x80 - 0x21);   // top bit: at least "!"
      const uint64_t pastTilde = low + kOnes * (0x80 - 0x7F);  // top bit: above "~"
      const uint64_t notPrintable = ~(fromBang & ~pastTilde & ~word) & kTopBits;
      if (notPrintable != 0) {
        // The highest such byte is the last one in the file's order: the run starts after it.
        const int last = (63 - std::countl_zero(notPrintable)) / 8;
        return static_cast<std::size_t>(end - start) + static_cast<std::size_t>(7 - last);
      }
      start -= 8;
    }
  }
  while (static_cast<std::size_t>(end - start) < limit && IsPrintable(start[-1]))
    --start;
  return static_cast<std::size_t>(end - start);
}

}  // namespace quorvel
