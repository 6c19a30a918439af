// A save cut short by a kill or a power loss, at every moment the models of both allow: after
// recovery the file is the old one or the new one, never anything else, and so it is when the
// recovery itself is cut short. Then what Open Track and the recovery tell the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/interrupted_save.h"
#include "core/open_track.h"
#include "fileaccess/memory_host_io.h"
#include "support/crash_states.h"
#include "support/editor_fixture.h"
#include "support/fake_window.h"
#include "support/recorded_save.h"
#include "support/recording_host_io.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

const std::string kPath = "track.DAT";

// The file recovery leaves from `state`, and the changes it made on the way.
std::string Recovered(const std::string& state, std::vector<FileChange>* changes = nullptr) {
  MemoryHostIo memory(kPath, state);
  RecordingHostIo recording(memory);
  FileServices files(recording);
  RecoverInterruptedSave(files, kPath);
  if (changes)
    *changes = recording.changes();
  return memory.bytes();
}

std::string Track(std::size_t body, std::vector<std::string> names, uint32_t seed = 1) {
  tools::TrackSpec spec;
  spec.bodyBytes = body;
  spec.names = std::move(names);
  spec.seed = seed;
  return tools::MakeTrackBytes(spec);
}

struct SaveRow {
  const char* label;
  std::string original;
  std::vector<NameEdit> edits;
};

void PrintTo(const SaveRow& row, std::ostream* out) {
  *out << row.label;
}

// What no record can mend: the old file, whole, followed by zeros a file system kept a larger size
// for without the data; recovery must leave it as it is, and `check` tells of it.
bool OldFileThenZeros(const std::string& file, const std::string& before) {
  return file.size() > before.size() && file.starts_with(before) &&
         std::all_of(file.begin() + static_cast<std::ptrdiff_t>(before.size()), file.end(),
                     [](char c) { return c == '\0'; });
}

class CutShortSave : public ::testing::TestWithParam<SaveRow> {
 protected:
  void ExpectEveryStateRecovers(Crash crash) {
    const RecordedSave save = RecordSave(GetParam().original, GetParam().edits);
    ASSERT_TRUE(save.before != save.after) << "the save changed nothing";
    int mended = 0;
    int checked = 0;
    for (const std::string& state : CrashStates(save.before, save.changes, crash)) {
      std::vector<FileChange> recovery;
      const std::string out = Recovered(state, &recovery);
      ++checked;
      if (crash == Crash::kUnorderedPowerLoss && OldFileThenZeros(state, save.before)) {
        EXPECT_EQ(out, state) << "zeros past the old end were taken for a record";
        continue;
      }
      ASSERT_TRUE(out == save.before || out == save.after)
          << "a state of " << state.size() << " bytes recovered to " << out.size() << " bytes";
      if (state == save.before || state == save.after) {
        EXPECT_TRUE(recovery.empty()) << "a finished file was written again";
        continue;
      }
      ++mended;
      // And the recovery cut short in turn, then run again.
      for (const std::string& again : CrashStates(state, recovery, crash)) {
        const std::string twice = Recovered(again);
        ++checked;
        ASSERT_TRUE(twice == save.before || twice == save.after)
            << "a recovery cut short left " << again.size() << " bytes";
      }
    }
    EXPECT_GT(mended, 0) << "no crash state needed the record: the model reached too little";
    RecordProperty("states_checked", checked);
  }
};

TEST_P(CutShortSave, AnyKillLeavesTheOldOrTheNewFileAfterRecovery) {
  ExpectEveryStateRecovers(Crash::kKill);
}

TEST_P(CutShortSave, AnyOrderedPowerLossLeavesTheOldOrTheNewFileAfterRecovery) {
  ExpectEveryStateRecovers(Crash::kOrderedPowerLoss);
}

TEST_P(CutShortSave, AnyUnorderedPowerLossLeavesTheOldOrTheNewFileOrTheOldWithZerosAfter) {
  ExpectEveryStateRecovers(Crash::kUnorderedPowerLoss);
}

std::vector<std::string> ManyNames(std::size_t count) {
  return tools::MadeUpNames(count, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CutShortSave,
    ::testing::Values(
        SaveRow{"Growing", Track(600, {"alpha.jam", "beta.jam"}), {{0, "alphabet.jam"}}},
        SaveRow{"SameLengthInOnePage", Track(600, {"alpha.jam", "beta.jam"}), {{1, "bet2.jam"}}},
        SaveRow{"SameLengthAcrossPages",
                Track(3000, ManyNames(700)),
                {{0, "first.jam"}, {699, "last1.jam"}}},
        SaveRow{"Shortening",
                "B"s + std::string(300, '\x01') + "\0alpha.jam\0\0beta.jam\0\x01\x02\x03\x04"s,
                {{1, "bet2.jam"}}},
        SaveRow{"GrowingOverAPageBoundary",
                Track(4096 - 9 - 10 - 4 - 2, {"alpha.jam", "b.jam"}),
                {{0, "alps\\alphabet.jam"}}},
        SaveRow{"GrowingALongTail", Track(5000, ManyNames(900)), {{5, "desert\\longname.jam"}}}),
    [](const auto& row) { return std::string(row.param.label); });

// --- What the user is told ----------------------------------------------------------------------

class InterruptedSaveTest : public EditorTest {
 protected:
  void SetUp() override {
    save_ = RecordSave(Track(600, {"alpha.jam", "beta.jam"}), {{0, "alphabet.jam"}});
  }
  std::string WholeRecord() const { return save_.WithWholeRecord(); }
  std::string CutRecord() const { return save_.WithRecordCutShort(); }

  RecordedSave save_;
};

TEST_F(InterruptedSaveTest, OpenFinishesAWholeRecordAndSaysSo) {
  const std::string path = MakeTrack(WholeRecord());
  Open(path);
  EXPECT_EQ(ReadBytes(path), save_.after);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"alphabet.jam", "beta.jam"}));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0],
            (MessageCall{"A save of the file " + path +
                             " was cut short; it has now been finished, so the file holds the "
                             "names that save wrote.",
                         message_box::kInformation, std::nullopt}));
}

TEST_F(InterruptedSaveTest, OpenUndoesARecordCutShortAndSaysSo) {
  const std::string path = MakeTrack(CutRecord());
  Open(path);
  EXPECT_EQ(ReadBytes(path), save_.before);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"alpha.jam", "beta.jam"}));
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_NE(window.messages[0].text.find("before it changed any name; it has been undone"),
            std::string::npos);
}

TEST_F(InterruptedSaveTest, BytesAfterARecordAreLeftAloneAndNothingIsListed) {
  const std::string file = WholeRecord() + std::string(4096, 'x');
  const std::string path = MakeTrack(file);
  window.dialogAnswers.push_back(path);
  const OpenResult result = OpenTrack(editor);
  EXPECT_EQ(result.outcome, OpenOutcome::kInterruptedSave);
  EXPECT_EQ(ReadBytes(path), file);
  EXPECT_TRUE(window.names().empty());
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text,
            "The file " + path +
                " ends in the record of a save that can't be finished or undone: bytes follow "
                "the record of that save. The file was left as it is.");
}

TEST_F(InterruptedSaveTest, OnlyReportedWhereTheCommandNeverWrites) {
  const std::string path = MakeTrack(WholeRecord());
  editor.onInterruptedSave = OnInterruptedSave::kReport;
  window.dialogAnswers.push_back(path);
  EXPECT_EQ(OpenTrack(editor).outcome, OpenOutcome::kInterruptedSave);
  EXPECT_EQ(ReadBytes(path), WholeRecord());
  EXPECT_TRUE(window.names().empty());
}

TEST_F(InterruptedSaveTest, ARecordOnAFileThatCantBeWrittenIsLeftAloneWithWhatToDo) {
  const std::string path = MakeTrack(WholeRecord());
  io.Fail(HostCall::kOpen, 1, EROFS);  // the open for writing; reading alone then works
  const RecoveryResult result = RecoverInterruptedSave(files, path);
  EXPECT_EQ(result.outcome, Recovery::kLeftAlone);
  EXPECT_EQ(ReadBytes(path), WholeRecord());
  EXPECT_NE(
      RecoveryText(path, result).find("can't be written (Read-only file system); once it can"),
      std::string::npos)
      << RecoveryText(path, result);
}

TEST_F(InterruptedSaveTest, ARecordCutShortOverChangedNamesIsLeftAlone) {
  std::string file = CutRecord();
  file[file.find("alpha.jam")] = 'A';
  const std::string path = MakeTrack(file);
  const RecoveryResult result = RecoverInterruptedSave(files, path);
  EXPECT_EQ(result.outcome, Recovery::kLeftAlone);
  EXPECT_EQ(ReadBytes(path), file);
}

TEST_F(InterruptedSaveTest, ACleanFileHasNothingToRecover) {
  const std::string path = MakeTrack(save_.after);
  EXPECT_EQ(RecoverInterruptedSave(files, path).outcome, Recovery::kNothing);
  EXPECT_EQ(io.Count(HostCall::kPwrite) + io.Count(HostCall::kFtruncate), 0);
}

}  // namespace
}  // namespace quorvel::testing
