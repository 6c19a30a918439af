// A save cut short by a kill or a power loss, at every moment the models of both allow: after
// recovery the file is the old one or the new one, never anything else, and so it is when the
// recovery itself is cut short. Then what Open Track and the recovery tell the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/checksum64.h"
#include "core/interrupted_save.h"
#include "core/open_track.h"
#include "fileaccess/memory_host_io.h"
#include "support/crash_states.h"
#include "support/editor_fixture.h"
#include "support/fake_window.h"
#include "support/forged_record.h"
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

// --- Records a file's own bytes, or another program, made untrustworthy
// ---------------------------

constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
constexpr int64_t kPage = 4096;

struct LyingRow {
  const char* label;
  HeaderFields fields;
};

void PrintTo(const LyingRow& row, std::ostream* out) {
  *out << row.label;
}

class LyingHeader : public EditorTest, public ::testing::WithParamInterface<LyingRow> {};

// A header whose checksum holds but whose fields no save writes is no record, and nothing is
// computed from it that could overflow.
TEST_P(LyingHeader, IsNoRecordAndTheFileIsLeftAlone) {
  const std::string file = WithForgedHeader(std::string(kPage, 'b'), GetParam().fields, 2 * kPage);
  EXPECT_EQ(FindRecord(file, std::ssize(file)), std::nullopt);
  const std::string path = MakeTrack(file);
  EXPECT_EQ(RecoverInterruptedSave(files, path).outcome, Recovery::kNothing);
  EXPECT_EQ(ReadBytes(path), file);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LyingHeader,
    ::testing::Values(LyingRow{"OldLengthNearTheLargest", {kPage, kLargest - 1, 0, 100}},
                      LyingRow{"NewLengthNearTheLargest", {kPage, 100, 0, kLargest - 1}},
                      LyingRow{"NegativeTailOffset", {kPage, 100, -8, kLargest - 1}},
                      LyingRow{"NegativeLengths", {kPage, -kLargest, -kLargest, -1}},
                      LyingRow{"EveryLengthLargest", {kPage, kLargest, kLargest - 10, kLargest}},
                      LyingRow{"TailLongerThanASaveWrites", {kPage, 100, 0, 4096 + 100}},
                      LyingRow{"RecordBelowItsLengths", {kPage, 3 * kPage, 3 * kPage - 10, 100}}),
    [](const auto& row) { return std::string(row.param.label); });

// A claimed old tail of 1 MiB, with its true checksum: a save never replaces more
// than a scan examines, so neither recovery nor a command that only looks reads it.
TEST_F(EditorTest, AHeaderClaimingMoreThanASaveWritesIsNoRecordAndIsNotRead) {
  constexpr int64_t kClaimed = 1024 * 1024;
  HeaderFields fields{kClaimed, kClaimed, 0, 1, 0, 0};
  fields.oldTailSum = Checksum64(std::string(kClaimed, '\0'));
  const std::string file = WithForgedHeader("", fields, kClaimed + kPage);
  const std::string path = MakeTrack(file);
  EXPECT_EQ(RecoverInterruptedSave(files, path).outcome, Recovery::kNothing);
  editor.onInterruptedSave = OnInterruptedSave::kReport;
  Open(path);
  EXPECT_LE(io.BytesRead(), 4 * 32768) << "the claimed old tail was read";
  EXPECT_EQ(ReadBytes(path), file);
}

// A file of 61,440 bytes whose names lie in its last pages, with a header forged at 32,768 that
// claims an old tail from `tailOffset` to 32,000 and a record reaching past the names.
struct ForgedRow {
  const char* label;
  int64_t tailOffset;
  std::size_t zerosUpTo;  // from 32,000, what the forger cleared as a save leaves it; 0: nothing
};

void PrintTo(const ForgedRow& row, std::ostream* out) {
  *out << row.label;
}

class ForgedInABody : public EditorTest, public ::testing::WithParamInterface<ForgedRow> {};

TEST_P(ForgedInABody, CutsNothingAndTellsWhatWasFound) {
  const ForgedRow& row = GetParam();
  const std::vector<std::string> names = ManyNames(900);
  std::string track = Track(0, names);
  track = Track(61440 - track.size(), names);
  ASSERT_EQ(track.size(), 61440u);
  ASSERT_GT(track.find(names[0] + '\0'), 37440u) << "the names must lie past the forged page";
  constexpr int64_t kAt = 32768;
  if (row.zerosUpTo != 0)
    track.replace(32000, row.zerosUpTo - 32000, std::string(row.zerosUpTo - 32000, '\0'));
  HeaderFields fields{kAt, 32000, row.tailOffset, 32000, 0, 0};
  fields.oldTailSum = Checksum64(std::string_view(track).substr(
      static_cast<std::size_t>(row.tailOffset), static_cast<std::size_t>(32000 - row.tailOffset)));
  const std::string file = WithForgedHeader(track, fields, track.size());
  const std::string path = MakeTrack(file);

  const RecoveryResult result = RecoverInterruptedSave(files, path);
  EXPECT_EQ(result.outcome, Recovery::kLeftAlone);
  EXPECT_EQ(ReadBytes(path), file);
  Open(path);
  EXPECT_EQ(ReadBytes(path), file) << "Open cut the file";
  if (row.tailOffset == 8000) {
    EXPECT_EQ(RecoveryText(path, result),
              "The file " + path +
                  " ends in the record of a save that can't be finished or undone: its record is "
                  "whole, but its copy of the new names doesn't match its checksum. The file was "
                  "left as it is.");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ForgedInABody,
    ::testing::Values(
        // The record would end past the file's end: cut short, and the body in its way.
        ForgedRow{"OnlyTheHeader", 2000, 0}, ForgedRow{"ZerosWhereASaveLeavesThem", 2000, 36864},
        // The record would end exactly at the file's end, its copy from 37,440 on: the body's
        // last bytes and the names would pass for the copy.
        ForgedRow{"EndingWithTheFile", 8000, 37440}),
    [](const auto& row) { return std::string(row.param.label); });

// --- What another program does to a file between a crash and its recovery --------------------

class ChangedAfterTheCrash : public InterruptedSaveTest {
 protected:
  void ExpectLeftAlone(const std::string& file, const std::string& why) {
    const std::string path = MakeTrack(file);
    const RecoveryResult result = RecoverInterruptedSave(files, path);
    EXPECT_EQ(result.outcome, Recovery::kLeftAlone);
    EXPECT_EQ(result.why, why);
    EXPECT_EQ(ReadBytes(path), file);
    Open(path);
    EXPECT_EQ(ReadBytes(path), file) << "Open wrote to the file";
    EXPECT_TRUE(window.names().empty());
  }
  int64_t RecordAt() const { return kPage; }
};

TEST_F(ChangedAfterTheCrash, AnEditOfTheOldNamesIsNotWrittenOver) {
  std::string file = WholeRecord();
  file[file.find("alpha.jam")] = 'A';
  ExpectLeftAlone(file, "the bytes it would write over have changed since that save began");
}

TEST_F(ChangedAfterTheCrash, BytesPastTheOldEndAreNotCutAway) {
  std::string whole = WholeRecord();
  whole[save_.before.size() + 10] = 'x';
  ExpectLeftAlone(whole, "the bytes it would write over have changed since that save began");
  std::string cut = CutRecord();
  cut[save_.before.size() + 10] = 'x';
  ExpectLeftAlone(cut, "bytes that save didn't write follow the file's old end");
}

TEST_F(ChangedAfterTheCrash, BytesInTheRecordAreNotCutAway) {
  std::string file = CutRecord();
  file[RecordAt() + 100] = 'x';
  ExpectLeftAlone(file, "its record holds bytes that save didn't write");
}

// A record cut short at its header's page, then a page another program appended: they pass for
// the record's copy only if they could be one.
TEST_F(ChangedAfterTheCrash, APageAppendedToARecordCutShortIsNotCutAway) {
  const std::string cut = CutRecord().substr(0, static_cast<std::size_t>(2 * kPage));
  ExpectLeftAlone(cut + std::string(kPage, 'x'), "its record holds bytes that save didn't write");
  std::string oneCopyLong = cut + std::string(kPage, '\0');
  std::fill(oneCopyLong.end() - 3, oneCopyLong.end(), 'x');
  ExpectLeftAlone(oneCopyLong,
                  "its record is whole, but its copy of the new names doesn't match its checksum");
}

// A whole record whose copy was changed is no save cut short, and is not told as one, whether the
// command repairs or only looks.
TEST_F(InterruptedSaveTest, AWholeRecordWhoseCopyFailsItsChecksumIsToldAsFound) {
  std::string file = WholeRecord();
  file[file.size() - 6] ^= 1;
  const std::string path = MakeTrack(file);
  const RecoveryResult result = RecoverInterruptedSave(files, path);
  EXPECT_EQ(result.outcome, Recovery::kLeftAlone);
  EXPECT_EQ(ReadBytes(path), file);
  EXPECT_EQ(RecoveryText(path, result).find("cut short"), std::string::npos);
  editor.onInterruptedSave = OnInterruptedSave::kReport;
  Open(path);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text,
            "The file " + path +
                " ends in the record of a save that can't be finished or undone (its record is "
                "whole, but its copy of the new names doesn't match its checksum), so its names "
                "aren't read; it was left as it is.");
}

}  // namespace
}  // namespace quorvel::testing
