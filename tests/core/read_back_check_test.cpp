#include "core/read_back_check.h"

#include "support/editor_fixture.h"
#include "support/example_track.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

class ReadBackTest : public EditorTest {};

// A tail passes when the file written with it would scan back to exactly its names, leading
// separator, separator and trailer, and to as many names as are listed.
TEST_F(ReadBackTest, OnlyATailThatScansBackToItselfPasses) {
  Open(MakeTrack(kExample));
  ASSERT_EQ(BuildTail(editor), "\0a.jam\0b\\c.jam\0"s + kTrailer);
  const struct {
    std::string tail;
    ReadBack expected;
  } cases[] = {
      {"\0a.jam\0b\\c.jam\0"s + kTrailer, ReadBack::kSame},
      {"\0b\\c.jam\0a.jam\0"s + kTrailer, ReadBack::kSame},
      {"\0xa.jam\0b\\c.jam\0"s + kTrailer, ReadBack::kSame},
      {"\0a.jam\0\0b\\c.jam\0"s + kTrailer, ReadBack::kDifferent},
      {"\0a.jam\0junk\0b\\c.jam\0"s + kTrailer, ReadBack::kDifferent},
      {"\0a.jam\0b\\c.jaM\0"s + kTrailer, ReadBack::kDifferent},
      {"\0a.jam\0b\\c.jam\0x.jam\0"s + kTrailer, ReadBack::kDifferent},
      {"\x01"s + "a.jam\x01"s + "b\\c.jam\x01"s + kTrailer, ReadBack::kDifferent},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanOfSavedTail(editor, c.tail), c.expected) << ::testing::PrintToString(c.tail);
}

}  // namespace
}  // namespace quorvel::testing
