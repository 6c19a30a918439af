// Counts the host calls of a scan and a save, so a slide back to per-byte I/O fails here.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.h"
#include "support/longest_tail.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

class HostCallBudget : public EditorTest {
 protected:
  // A track whose scan examines exactly 32767 bytes, behind a body the scan never reaches.
  std::string MakeLongestTrack() {
    std::vector<std::string> names;
    examined_ = 32767;
    return MakeTrack(std::string(5000, 'B') + TrackExamining(examined_, names));
  }

  // A track of `length` bytes whose names take its last few hundred.
  std::string MakeShortTailTrack(std::size_t length) {
    tools::TrackSpec spec;
    spec.names = tools::MadeUpNames(20, 5);
    spec.bodyBytes = length - tools::MakeTrackBytes(spec).size() + spec.bodyBytes;
    const std::string bytes = tools::MakeTrackBytes(spec);
    EXPECT_EQ(bytes.size(), length);
    return MakeTrack(bytes);
  }

  int Calls(HostCall call) const { return io.Count(call); }

  int examined_ = 0;

  // What any open for reading costs: the open itself is the lookup, the lock is taken on the
  // descriptor it gives, and one look under the lock tells kind, identity and length.
  void ExpectOpenAndCloseOnly() const {
    EXPECT_EQ(Calls(HostCall::kStat), 0) << "a lookup by name besides the open";
    EXPECT_EQ(Calls(HostCall::kOpen), 1);
    EXPECT_EQ(Calls(HostCall::kLock), 1);
    EXPECT_EQ(Calls(HostCall::kFstat), 1);
    EXPECT_EQ(Calls(HostCall::kFstatTimes), 0);
    EXPECT_EQ(Calls(HostCall::kClose), 1);
    EXPECT_EQ(Calls(HostCall::kPwrite), 0);
  }
};

// The scan examines at most 32767 bytes and reads one more, whose count ends it: that is all it
// reads, in a small block for short tails and then the rest.
TEST_F(HostCallBudget, ScanOfTheLongestTailReadsOnlyWhatItMayExamine) {
  Open(MakeLongestTrack());
  ASSERT_TRUE(window.messages.empty());
  ASSERT_EQ(state().bytesSeen, examined_);
  ExpectOpenAndCloseOnly();
  EXPECT_EQ(Calls(HostCall::kPread), 2);
  EXPECT_EQ(io.BytesRead(), 32768);
}

struct ShortTailRow {
  const char* label;
  std::size_t length;
  int64_t bytesRead;
};

class ShortTail : public HostCallBudget, public ::testing::WithParamInterface<ShortTailRow> {};

// Only a file whose length is a whole number of pages may end in a save's record, and only there
// is the end read for one: in the same read the scan then finds its bytes.
TEST_P(ShortTail, CostsOneRead) {
  Open(MakeShortTailTrack(GetParam().length));
  ASSERT_TRUE(window.messages.empty());
  ASSERT_EQ(window.names().size(), 20u);
  ExpectOpenAndCloseOnly();
  EXPECT_EQ(Calls(HostCall::kPread), 1);
  EXPECT_EQ(io.BytesRead(), GetParam().bytesRead);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortTail,
                         ::testing::Values(ShortTailRow{"SmallerThanABlock", 3000, 3000},
                                           ShortTailRow{"LongerThanABlock", 50001, 7168},
                                           ShortTailRow{"WholePages", 40960, 9 * 4096}),
                         [](const auto& row) { return std::string(row.param.label); });

// Save writes the whole tail whether or not a name changed: its record past the end in two
// writes, header first, then the mark that the tail is going in place, then the tail in place,
// each step flushed before the next, and cuts the record away.
TEST_F(HostCallBudget, SaveWritesItsRecordAndTheTailInFewCalls) {
  const std::string path = MakeLongestTrack();
  Open(path);
  const int writes = Calls(HostCall::kPwrite);
  const int flushes = Calls(HostCall::kFsync);
  const int reads = Calls(HostCall::kPread);
  SaveTrack(editor);
  ASSERT_EQ(window.messages, std::vector<MessageCall>{});
  EXPECT_EQ(Calls(HostCall::kPwrite) - writes, 4);
  EXPECT_EQ(Calls(HostCall::kFsync) - flushes, 5);
  EXPECT_EQ(Calls(HostCall::kFtruncate), 1);
  EXPECT_LE(Calls(HostCall::kPread) - reads, 1) << "one read to check for changes";
}

}  // namespace
}  // namespace quorvel::testing
