// Counts the host calls of a scan and a save, so a slide back to per-byte I/O fails here.
#include <gtest/gtest.h>

#include <string>

#include "support/editor_fixture.h"
#include "support/longest_tail.h"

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

  int Calls(HostCall call) const { return io.Count(call); }

  int examined_ = 0;
};

TEST_F(HostCallBudget, ScanOfTheLongestTailReadsInFewBlocks) {
  const std::string path = MakeLongestTrack();
  Open(path);
  ASSERT_TRUE(window.messages.empty());
  ASSERT_EQ(state().bytesSeen, examined_);
  EXPECT_EQ(Calls(HostCall::kStat), 1) << "the lookup";
  EXPECT_EQ(Calls(HostCall::kOpen), 1);
  EXPECT_EQ(Calls(HostCall::kFstat), 2) << "identity at the open, the length under the lock";
  EXPECT_EQ(Calls(HostCall::kClose), 1);
  // Most tails are short, so the first block is small; the next grows to take the rest at once.
  EXPECT_LE(Calls(HostCall::kPread), 2) << "a first block and a larger one";
  EXPECT_EQ(Calls(HostCall::kPwrite), 0);
}

// Save writes the whole tail whether or not a name changed: its record past the end in two
// writes, then the tail in place, each step flushed before the next, and cuts the record away.
TEST_F(HostCallBudget, SaveWritesItsRecordAndTheTailInFewCalls) {
  const std::string path = MakeLongestTrack();
  Open(path);
  const int writes = Calls(HostCall::kPwrite);
  const int flushes = Calls(HostCall::kFsync);
  const int reads = Calls(HostCall::kPread);
  SaveTrack(editor);
  ASSERT_EQ(window.messages, std::vector<MessageCall>{});
  EXPECT_EQ(Calls(HostCall::kPwrite) - writes, 3);
  EXPECT_EQ(Calls(HostCall::kFsync) - flushes, 3);
  EXPECT_EQ(Calls(HostCall::kFtruncate), 1);
  EXPECT_LE(Calls(HostCall::kPread) - reads, 1) << "one read to check for changes";
}

}  // namespace
}  // namespace quorvel::testing
