#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>

#include <functional>

#include "core/save_record.h"

#include "support/editor_fixture.h"
#include "support/example_track.h"
#include "support/held_lock.h"
#include "support/longest_tail.h"
#include "support/message_flags.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

class WriteBackTest : public EditorTest {
 protected:
  // Opens the example and makes a.jam three characters longer.
  std::string OpenAndEditExample() {
    const std::string path = MakeTrack(kExample);
    Open(path);
    Edit(0, "abcd.jam");
    return path;
  }
  // The state after a failed save of abcd.jam in place of a.jam: the difference is still 8 - 5 =
  // 3, and Save and Update stay on offer. A next free handle of 1 means that the track file was
  // closed on the failure path too.
  void ExpectEditsKept() {
    EXPECT_EQ(window.names(), (std::vector<std::string>{"abcd.jam", "b\\c.jam"}));
    EXPECT_EQ(window.difference, "3");
    EXPECT_EQ(window.nameField, "abcd.jam");
    EXPECT_TRUE(window.saveEnabled);
    EXPECT_TRUE(window.updateVisible);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(files.NextFreeHandle(), 1);
  }
  // The saved names become the new measure, so the difference returns to 0. Save is off here,
  // although a difference of 0 reached by an edit would offer it.
  void ExpectSaved() {
    EXPECT_EQ(window.difference, "0");
    EXPECT_EQ(window.nameField, "");
    EXPECT_FALSE(window.saveEnabled);
    EXPECT_FALSE(window.updateVisible);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(files.NextFreeHandle(), 1);
  }
  // The byte before the first name belongs to the tail, so only eight of the nine body bytes come
  // from kBody and the ninth is the leading \0 written here. 8 + 1 + 8 + 1 + 7 + 1 + 4 make 30
  // bytes, three more than the example.
  const std::string kSaved = kBody.substr(0, 8) + "\0abcd.jam\0b\\c.jam\0"s + kTrailer;
};

TEST_F(WriteBackTest, WritesTheNewTailFromTheLeadingSeparator) {
  const std::string path = OpenAndEditExample();
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kSaved);
  EXPECT_EQ(ReadBytes(path).size(), 30u);
  EXPECT_TRUE(window.messages.empty());
  ExpectSaved();
  // No temporary or backup file may remain beside the track.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"track.DAT"}));
}

TEST_F(WriteBackTest, SavingWithoutChangesKeepsTheFileIdenticalAndCanBeRepeated) {
  const std::string path = MakeTrack(kExample);
  Open(path);
  SaveTrack(editor);
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kExample);
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(WriteBackTest, EditsAfterASaveAreSavedAgainWithoutReopening) {
  const std::string path = OpenAndEditExample();
  SaveTrack(editor);
  // bb.jam is one character shorter than b\c.jam, so the difference becomes -1 and the window
  // offers no Save. SaveTrack called directly writes all the same, and the file shrinks from 30
  // bytes to 29.
  Edit(1, "bb.jam");
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kBody.substr(0, 8) + "\0abcd.jam\0bb.jam\0"s + kTrailer);
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(WriteBackTest, CutsWhatALongerOldTailLeavesBehindTheTrailer) {
  // Four bytes, \0\0\x05\0, stand between the names, and a save puts one separator in their place.
  // The new tail is therefore three bytes shorter, and without a cut the last three bytes of the
  // old file would follow the new trailer.
  const std::string path = MakeTrack(kBody + "a.jam\0\0\x05\0b.jam\0"s + kTrailer);
  Open(path);
  Edit(0, "a.jam");
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kBody + "a.jam\0b.jam\0"s + kTrailer);
}

TEST_F(WriteBackTest, NothingIsLostWhenTheFileCannotBeOpenedAgain) {
  const std::string path = OpenAndEditExample();
  // Set after the track was opened, so that call 1 is the save's own open.
  io.Fail(HostCall::kOpen, 1, EIO);
  SaveTrack(editor);
  EXPECT_EQ(window.messages,
            (std::vector<MessageCall>{
                {"The file " + path + " can't be saved: the device reported an input/output error.",
                 kWarningBox, std::nullopt}}));
  EXPECT_EQ(ReadBytes(path), kExample);
  ExpectEditsKept();
}

TEST_F(WriteBackTest, WritesOnlyIntoTheFileTheListCameFrom) {
  const std::string path = OpenAndEditExample();
  const std::string missing = dir.Path("missing.DAT");
  const std::string empty = MakeTrack("", "empty.DAT");
  // Neither file can be listed, so the list and the file it belongs to stay as they are. A save
  // that went to the path last asked for would write into empty.DAT.
  Open(missing);
  Open(empty);
  window.messages.clear();

  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kSaved);
  EXPECT_EQ(ReadBytes(empty), "");
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(window.messages.empty());
}

TEST_F(WriteBackTest, RefusesAPrintableSeparator) {
  // The last four bytes count as the trailer and the one before them as the separator, which makes
  // them .jam and x here. An x written between names would read as part of a name.
  const std::string path = MakeTrack("\0x.jam"s);
  Open(path);
  Edit(0, "y.jam");
  // Drops the scan's own report that this is not a track file, so that the count below covers the
  // save alone.
  window.messages.clear();
  SaveTrack(editor);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_NE(window.messages[0].text.find(path), std::string::npos);
  EXPECT_NE(window.messages[0].text.find("printable separator"), std::string::npos);
  EXPECT_EQ(ReadBytes(path), "\0x.jam"s);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"y.jam"}));
  EXPECT_TRUE(window.saveEnabled);
}

TEST_F(WriteBackTest, RefusesATrailerThatReadsAsAName) {
  // The last four bytes are the trailer, and here they also read as the name .jam. A new tail
  // holds the listed names and then the trailer, so it would end in .jam, a separator and .jam
  // again.
  const std::string original = kBody + "a.jam\0.jam"s;
  const std::string path = MakeTrack(original);
  Open(path);
  ASSERT_EQ(window.names(), (std::vector<std::string>{"a.jam", ".jam"}));
  Edit(0, "ab.jam");
  SaveTrack(editor);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_NE(window.messages[0].text.find(path), std::string::npos);
  EXPECT_EQ(ReadBytes(path), original) << "saving would have added a second \".jam\"";
  EXPECT_TRUE(window.saveEnabled);
}

// A fault at one host call of the save leaves the file as it was, tells the user once, keeps the
// edits, and a second save succeeds once the fault is gone.
struct SaveFault {
  const char* label;
  HostCall call;
  int nth;  // counted from the start of the save
  int error;
  std::string message;           // empty: the message names the path and the reason
  const char* reason = nullptr;  // what the message says of the error; nullptr: the host's words
};

// A failing disk is not a full one: an I/O error is told in words of its own, never as the file
// error table's "Disco pieno.".
constexpr const char* kIoError = "the device reported an input/output error";

// WithParamInterface adds the parameter to a fixture that already derives from GoogleTest's Test;
// TestWithParam would bring in a second Test base.
class SaveFaults : public WriteBackTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaults, LeaveTheFileAsItWasAndTheEditsInTheEditor) {
  const SaveFault& fault = GetParam();
  const std::string path = OpenAndEditExample();
  // Equal bytes alone don't show that the file was left alone: it could have been replaced by a
  // copy, or written and put back. The index and the modification time are therefore compared too.
  const FileStatus before = StatusOf(path);
  io.Fail(fault.call, fault.nth, fault.error);
  SaveTrack(editor);

  EXPECT_EQ(ReadBytes(path), kExample);
  ASSERT_EQ(window.messages.size(), 1u);
  if (fault.message.empty()) {
    EXPECT_EQ(window.messages[0].text,
              "The file " + path + " can't be saved: " +
                  (fault.reason ? fault.reason : std::strerror(fault.error)) + ".");
  } else {
    EXPECT_EQ(window.messages[0].text, fault.message);
  }
  ExpectEditsKept();
  const FileStatus after = StatusOf(path);
  EXPECT_EQ(after.index, before.index);
  EXPECT_TRUE(after.modified.tv_sec == before.modified.tv_sec &&
              after.modified.tv_nsec == before.modified.tv_nsec)
      << "backup and sync tools would see a change that never happened";
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"track.DAT"}));

  // The fault was set for one call, so this save doesn't meet it. It can succeed only if the
  // failed save left the editor's knowledge of the file usable.
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kSaved);
  ExpectSaved();
}

std::vector<SaveFault> SaveFaultRows() {
  // Rows with an empty message expect the path and a reason, which is the host's text or, for EIO,
  // kIoError. ENXIO and ENAMETOOLONG expect a fixed sentence without the path. The rows are built
  // in a function because an #ifdef can't portably stand among a macro's arguments.
  std::vector<SaveFault> rows{
      SaveFault{"OpenDenied", HostCall::kOpen, 1, EACCES, ""},
      SaveFault{"LockFails", HostCall::kLock, 1, EIO, "", kIoError},
      SaveFault{"IdentityFails", HostCall::kFstat, 1, EOVERFLOW, ""},
      SaveFault{"ReadFails", HostCall::kPread, 1, EIO, "", kIoError},
      SaveFault{"DiskFull", HostCall::kPwrite, 1, ENOSPC, ""},
      SaveFault{"WriteIoError", HostCall::kPwrite, 1, EIO, "", kIoError},
      SaveFault{"FlushFails", HostCall::kFsync, 1, EIO, "", kIoError},
      SaveFault{"ReadOnlyFileSystem", HostCall::kOpen, 1, EROFS, ""},
      SaveFault{"TooManyOpen", HostCall::kOpen, 1, EMFILE, ""},
      SaveFault{"DeviceGone", HostCall::kOpen, 1, ENXIO, "La periferica non è disponibile."},
      SaveFault{"NameTooLong", HostCall::kOpen, 1, ENAMETOOLONG, "Nome di file non valido."},
      SaveFault{"FileTooLarge", HostCall::kPwrite, 1, EFBIG, ""}};
#ifdef EDQUOT  // Linux only
  rows.push_back({"QuotaAtFlush", HostCall::kFsync, 1, EDQUOT, ""});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(HostCalls, SaveFaults, ::testing::ValuesIn(SaveFaultRows()),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(WriteBackTest, ShorteningFailureRestoresTheLongerTail) {
  const std::string original = kBody + "a.jam\0\0b.jam\0"s + kTrailer;
  const std::string path = MakeTrack(original);
  Open(path);
  Edit(0, "a.jam");
  // One of the two \0 between the names is dropped, which makes the new file 25 bytes against 26.
  // When the cut fails, the old tail has to be back in full, its last byte included.
  io.Fail(HostCall::kFtruncate, 1, EIO);
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), original);
  ASSERT_EQ(window.messages.size(), 2u) << "the question before dropping a byte, then the failure";
  EXPECT_EQ(window.messages[0].flags, kQuestionBox);
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kBody + "a.jam\0b.jam\0"s + kTrailer);
}

TEST_F(WriteBackTest, FailedRestoreSaysTheFileMayBeDamaged) {
  const std::string path = OpenAndEditExample();
  // Two flushes fail in a row. After a single failure the old bytes are put back and the file
  // counts as unchanged, as in the FlushFails row; with the second failure the restore isn't
  // certain to have reached the disk, and the message has to say so.
  io.Fail(HostCall::kFsync, 1, EIO, 2);
  SaveTrack(editor);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, "The file " + path + " may be damaged: " + kIoError +
                                         ". The names weren't saved; saving again may mend it.");
  ExpectEditsKept();

  // Once the fault is gone, saving again writes the names over what the failed save left.
  SaveTrack(editor);
  EXPECT_EQ(ReadBytes(path), kSaved);
  ExpectSaved();
}

// A save whose record could not be cut away, nor its old bytes put back, leaves the record past a
// long tail; together they are longer than any tail a save copies. Saving again still writes the
// names, and the record goes with the rest of what the failed save left.
TEST_F(WriteBackTest, SavingAgainAfterADamagedSaveOfALongTailWritesTheNames) {
  std::vector<std::string> names;
  const std::string track = TrackExamining(20000, names);
  const std::string path = MakeTrack(track);
  Open(path);
  const std::string longer = "quorvel\\" + names[0];
  Edit(0, longer);
  io.Fail(HostCall::kFtruncate, 1, EIO, 2);
  ASSERT_EQ(SaveTrack(editor).outcome, SaveOutcome::kMayBeDamaged);
  ASSERT_GT(ReadBytes(path).size(), track.size() + kRecordPage)
      << "the failed save left its record";

  // A write that fails after the cut leaves the file as the cut left it, which is still ours.
  io.Heal();
  io.Fail(HostCall::kPwrite, 1, EIO);
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kFailed);
  io.Heal();
  window.messages.clear();
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(window.messages, std::vector<MessageCall>{});
  std::size_t tailLength = kTrailer.size() + 1;
  for (const std::string& name : names)
    tailLength += name.size() + 1;
  std::string expected = track;
  expected.replace(track.size() - tailLength + 1, names[0].size(), longer);
  EXPECT_EQ(ReadBytes(path), expected);
}

// After a save left the file damaged, another program writes a track of its own into the same
// file: the next save must see the change and keep its hands off, as it would for any other.
TEST_F(WriteBackTest, AfterADamagedSaveAnotherProgramsWriteIsNeverOverwritten) {
  const std::string path = OpenAndEditExample();
  io.Fail(HostCall::kFsync, 1, EIO, 2);
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kMayBeDamaged);
  struct Row {
    const char* label;
    std::string theirs;
  };
  // The second row can't be told from the failed save's result by its contents, so a save that
  // compared only bytes would take the file for its own and overwrite it.
  const std::string left = ReadBytes(path);
  for (const Row& row : {Row{"another track", kBody + "zz.jam\0q.jam\0"s + kTrailer},
                         Row{"the same bytes again", left}}) {
    SCOPED_TRACE(row.label);
    WriteBytes(path, row.theirs);  // in place: the same inode, new times
    window.messages.clear();
    EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kChangedElsewhere);
    EXPECT_EQ(window.messages,
              (std::vector<MessageCall>{{"The file " + path +
                                             " was changed by another program. The names weren't "
                                             "saved.",
                                         kWarningBox, std::nullopt}}));
    EXPECT_EQ(ReadBytes(path), row.theirs);
    ExpectEditsKept();
  }
}

TEST_F(WriteBackTest, ImmutableFileIsLeftAloneAndTheUserIsTold) {
  const std::string path = OpenAndEditExample();
  if (!SetImmutable(path, true))
    GTEST_SKIP() << "cannot make files immutable (on Windows, read-only) here";
  SaveTrack(editor);
  // Cleared before the first assertion, because ASSERT_EQ may end the test and an immutable file
  // can't be deleted afterwards.
  SetImmutable(path, false);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text,
            "The file " + path + " can't be saved: " + std::strerror(kImmutableError) + ".");
  EXPECT_EQ(ReadBytes(path), kExample);
  ExpectEditsKept();
}

// No box waits for the user with the file locked: another program, here one that takes the lock
// a save takes, can use the file for as long as the box stands.
TEST_F(WriteBackTest, NoBoxWaitsWithTheFileLocked) {
  struct Row {
    const char* label;
    std::function<void(const std::string& path)> cause;
    SaveOutcome outcome;
  };
  const std::vector<Row> rows = {
      {"changed by another program",
       [](const std::string& path) { WriteBytes(path, kBody + "zz.jam\0q.jam\0"s + kTrailer); },
       SaveOutcome::kChangedElsewhere},
      {"a device gone at the write, answered Cancel",
       [this](const std::string&) { io.Fail(HostCall::kPwrite, 1, ENXIO); }, SaveOutcome::kFailed},
      {"a device gone at the write, answered Retry",
       [this](const std::string&) {
         io.Fail(HostCall::kPwrite, 1, ENXIO);
         window.retryAnswers.push_back(message_box::kAnswerRetry);
       },
       SaveOutcome::kSaved},
      {"a restore that fails", [this](const std::string&) { io.Fail(HostCall::kFsync, 1, EIO, 2); },
       SaveOutcome::kMayBeDamaged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string path = OpenAndEditExample();
    row.cause(path);
    std::vector<std::string> locks;
    window.whileABoxStands = [&] { locks.push_back(HeldLock(path, F_WRLCK).why()); };
    EXPECT_EQ(SaveTrack(editor).outcome, row.outcome);
    window.whileABoxStands = nullptr;
    EXPECT_FALSE(locks.empty()) << "no box stood";
    for (const std::string& why : locks)
      EXPECT_EQ(why, "");
    io.Heal();
  }
  // And Open Track's boxes: a file that is no track file.
  const std::string notATrack = MakeTrack("no names here", "NONAMES.DAT");
  std::string why = "no box stood";
  window.whileABoxStands = [&] { why = HeldLock(notATrack, F_WRLCK).why(); };
  Open(notATrack);
  EXPECT_EQ(why, "");
}

}  // namespace
}  // namespace quorvel::testing
