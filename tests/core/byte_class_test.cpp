#include "core/byte_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quorvel {
namespace {

// Every byte value at every place of a run longer than two blocks of sixteen: the run before the
// end stops right after the last byte that is not printable, and never reaches past the limit.
TEST(PrintableRunBefore, StopsAtEveryByteThatIsNotPrintable) {
  constexpr std::size_t kLength = 35;
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < kLength; ++at) {
      std::string bytes(kLength, 'a');
      bytes[at] = static_cast<char>(value);
      const bool printable = value >= 0x21 && value <= 0x7E;
      const std::size_t expected = printable ? kLength : kLength - at - 1;
      ASSERT_EQ(PrintableRunBefore(bytes.data() + kLength, kLength), expected)
          << "byte " << value << " at " << at;
      for (const std::size_t limit :
           {std::size_t{0}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{33}})
        ASSERT_EQ(PrintableRunBefore(bytes.data() + kLength, limit), std::min(expected, limit));
    }
  }
}

// Of several bytes that end runs, the one nearest the end counts, wherever the others lie.
TEST(PrintableRunBefore, TheLastOfSeveralEndsTheRun) {
  constexpr std::size_t kLength = 35;
  for (std::size_t first = 0; first < kLength; ++first) {
    for (std::size_t last = first + 1; last < kLength; ++last) {
      for (const char bad : {'\0', ' ', '\x7f', '\x80', '\xff'}) {
        std::string bytes(kLength, '~');
        bytes[first] = '\x01';
        bytes[last] = bad;
        ASSERT_EQ(PrintableRunBefore(bytes.data() + kLength, kLength), kLength - last - 1)
            << first << " " << last << " " << int{bad};
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
