#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvel {

// Names are made of the bytes "!" to "~"; every other byte, the blank included, ends a run.
inline bool IsPrintable(unsigned char c) {
  return c >= 0x21 && c <= 0x7E;
}
inline bool IsPrintable(char c) {
  return IsPrintable(static_cast<unsigned char>(c));
}

// How many of the `limit` bytes before `end` are printable, counted back from `end` to the first
// that is not. A scan spends most of its time on the runs of names, so sixteen bytes are tested
// at once where the processor can: as signed bytes, the printable ones are exactly those above
// the blank and below DEL.
inline std::size_t PrintableRunBefore(const char* end, std::size_t limit) {
  const char* start = end;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  while (static_cast<std::size_t>(end - start) + 16 <= limit) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start - 16));
    const __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(bytes, blank), _mm_cmplt_epi8(bytes, del));
    const auto notPrintable = static_cast<uint32_t>(~_mm_movemask_epi8(printable) & 0xFFFF);
    if (notPrintable != 0) {
      // The highest such byte is the last one in the file's order: the run starts after it.
      const int last = 31 - std::countl_zero(notPrintable);
      return static_cast<std::size_t>(end - start) + static_cast<std::size_t>(15 - last);
    }
    start -= 16;
  }
#endif
  while (static_cast<std::size_t>(end - start) < limit && IsPrintable(start[-1]))
    --start;
  return static_cast<std::size_t>(end - start);
}

}  // namespace quorvel
