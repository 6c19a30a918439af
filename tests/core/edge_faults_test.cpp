// Faults at the edges of Open Track and Save: other programs holding or removing the file, a save
// that could not be read back, bytes between the names, files the editor cannot or may not read.
#include <fcntl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/tail_layout.h"
#include "support/editor_fixture.h"
#include "support/example_track.h"
#include "support/held_lock.h"
#include "support/longest_tail.h"
#include "support/message_flags.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// What the file must hold once a.jam has been changed to abcd.jam and saved: the first 8 bytes of
// the body, a NUL, both names each closed by a NUL, and the trailer.
const std::string kSavedExample = kBody.substr(0, 8) + "\0abcd.jam\0b\\c.jam\0"s + kTrailer;

// Adds to the editor fixture the steps and checks that the tests below share. window records what
// the user would see, io makes host calls fail or acts just before them, and files tells which
// handle is free next.
class EdgeFaultTest : public EditorTest {
 protected:
  // Leaves the editor with one unsaved change, a.jam to abcd.jam, 8 - 5 = 3 characters more. The
  // messages are cleared last, so a later check sees only what the save shows.
  std::string OpenAndEditExample() {
    const std::string path = MakeTrack(kExample);
    Open(path);
    Edit(0, "abcd.jam");
    window.messages.clear();
    return path;
  }
  // The path is queued as the answer to the file dialog, so it has to be there before OpenTrack
  // asks.
  OpenResult OpenResultFor(const std::string& path) {
    window.dialogAnswers.push_back(path);
    return OpenTrack(editor);
  }
  // Compares the whole list of messages, so a second box fails the test as surely as a wrong text;
  // the list has to be empty before the step under test.
  void ExpectOneMessage(const std::string& text) {
    EXPECT_EQ(window.messages, (std::vector<MessageCall>{{text, kWarningBox, std::nullopt}}));
  }
  // After a save that wrote nothing the user can simply try again: the edited names, the
  // difference of 3 and the enabled Save are as before, the busy state has ended, and handle 1 is
  // free again, so none was left open.
  void ExpectEditsKept() {
    EXPECT_EQ(window.names(), (std::vector<std::string>{"abcd.jam", "b\\c.jam"}));
    EXPECT_EQ(window.difference, "3");
    EXPECT_TRUE(window.saveEnabled);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(files.NextFreeHandle(), 1);
  }
};

TEST_F(EdgeFaultTest, ASaverIsRefusedWhileAnotherHoldsTheFile) {
  const std::string path = OpenAndEditExample();
  // A save needs the file for itself, so another program's shared read lock stops it just as a
  // write lock does. The lock is dropped at the end of each round, which lets the save after the
  // loop succeed.
  for (const short type : {short{F_WRLCK}, short{F_RDLCK}}) {
    HeldLock other(path, type);
    ASSERT_EQ(other.why(), "");
    const SaveResult result = SaveTrack(editor);
    EXPECT_EQ(result.outcome, SaveOutcome::kInUse);
    ExpectOneMessage("The file " + path +
                     " is in use by another program. The names weren't saved.");
    EXPECT_EQ(ReadBytes(path), kExample);
    ExpectEditsKept();
    window.messages.clear();
  }
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(ReadBytes(path), kSavedExample);
}

// What the host answers a lock: another program holds the file (EAGAIN, or EACCES as POSIX also
// allows), or the file system keeps no locks, where Open Track and Save go on without one.
struct LockAnswer {
  const char* label;
  int error;
  bool heldByAnother;
};

class LockAnswers : public EdgeFaultTest, public ::testing::WithParamInterface<LockAnswer> {};

TEST_P(LockAnswers, TellAFileInUseFromAFileSystemWithoutLocks) {
  const LockAnswer& answer = GetParam();
  const std::string path = MakeTrack(kExample);
  // Fails the lock that Open Track takes; the one for the save is armed separately further down.
  io.Fail(HostCall::kLock, 1, answer.error);
  EXPECT_EQ(OpenResultFor(path).outcome,
            answer.heldByAnother ? OpenOutcome::kInUse : OpenOutcome::kListed);
  if (answer.heldByAnother) {
    ExpectOneMessage("The file " + path +
                     " is in use by another program, so its names can't be read now.");
    // The refused open listed nothing, so the track is opened again, now with a lock that
    // succeeds, to have names to edit.
    OpenResultFor(path);
  }
  Edit(0, "abcd.jam");
  window.messages.clear();
  io.Fail(HostCall::kLock, 1, answer.error);
  if (answer.heldByAnother) {
    EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kInUse);
    ExpectOneMessage("The file " + path +
                     " is in use by another program. The names weren't saved.");
    EXPECT_EQ(ReadBytes(path), kExample);
    ExpectEditsKept();
  } else {
    EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kSaved);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(ReadBytes(path), kSavedExample);
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, LockAnswers,
                         ::testing::Values(LockAnswer{"Busy", EAGAIN, true},
                                           LockAnswer{"BusyAsPosixAlsoSays", EACCES, true},
                                           LockAnswer{"NoLocks", ENOLCK, false},
                                           LockAnswer{"NotSupported", EOPNOTSUPP, false},
                                           LockAnswer{"NotImplemented", ENOSYS, false}),
                         [](const auto& row) { return std::string(row.param.label); });

// Another program appends to the file after Save opened it and before Save's lock: the check under
// the lock sees the file as it is then, so nothing is written over the appended bytes.
TEST_F(EdgeFaultTest, AnAppendJustBeforeSavesLockIsSeen) {
  const std::string path = OpenAndEditExample();
  const std::string appended = kExample + "more";
  io.Before(HostCall::kLock, 1, [&] { WriteBytes(path, appended); });
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kChangedElsewhere);
  EXPECT_EQ(ReadBytes(path), appended);
  ExpectEditsKept();
}

TEST_F(EdgeFaultTest, AScanWaitsForNoWriterButSharesWithReaders) {
  const std::string path = MakeTrack(kExample);
  {
    HeldLock writer(path, F_WRLCK);
    ASSERT_EQ(writer.why(), "");
    EXPECT_EQ(OpenResultFor(path).outcome, OpenOutcome::kInUse);
    ExpectOneMessage("The file " + path +
                     " is in use by another program, so its names can't be read now.");
    EXPECT_TRUE(window.names().empty());
    EXPECT_EQ(window.caption, "Quorvel Editor");
  }
  // The scan takes a shared lock, which goes together with that of another reader.
  HeldLock reader(path, F_RDLCK);
  ASSERT_EQ(reader.why(), "");
  EXPECT_EQ(OpenResultFor(path).outcome, OpenOutcome::kListed);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"}));
}

TEST_F(EdgeFaultTest, ASaveThatCouldNotBeReadBackWritesNothing) {
  std::vector<std::string> names;
  // Builds a track whose scan examines 32767 bytes, the most allowed, and puts its names in names.
  // The checks after the open prove that it still reads whole and without a message.
  const std::string original = TrackExamining(32767, names);
  const std::string path = MakeTrack(original);
  Open(path);
  ASSERT_EQ(window.names(), names);
  ASSERT_EQ(window.messages, std::vector<MessageCall>{});

  // Two characters more, and the scan would have to examine 32769 bytes.
  const std::string longer = names[0].substr(0, names[0].size() - 4) + "\\x.jam";
  // The new name loses the 4 characters of ".jam" and gains the 6 of "\x.jam", so it grows by 6 -
  // 4 = 2, the difference the window shows after the refusal.
  Edit(0, longer);
  const SaveResult result = SaveTrack(editor);
  EXPECT_EQ(result.outcome, SaveOutcome::kRefused);
  EXPECT_EQ(result.refusal, SaveRefusal::kWouldNotReadBack);
  ExpectOneMessage("The file " + path +
                   " wouldn't read back as these names after this save: more than 32767 bytes "
                   "would have to be examined. The names weren't saved.");
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(window.difference, "2");
  EXPECT_TRUE(window.saveEnabled);

  // Taking the character back again makes the same save possible.
  Edit(0, names[0]);
  window.messages.clear();
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(EdgeFaultTest, BytesThatAreNotNamesAreRemovedOnlyAfterTheUserAgrees) {
  // The 7 bytes are JUNK with its NUL, 5, and the two \x01 bytes, 2: one of these gives way to a
  // NUL and the other goes. The literal is split after \x01 because c is a hexadecimal digit and
  // would be read as part of the escape.
  const std::string original = kBody + "a.jam\0JUNK\0b.jam\x01\x01"s + "c.jam\0"s + kTrailer;
  const std::string path = MakeTrack(original);
  Open(path);
  ASSERT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b.jam", "c.jam"}));
  Edit(0, "aa.jam");
  const MessageCall question{"The file " + path +
                                 " holds 7 bytes that are not names. Saving removes or replaces "
                                 "them. Save anyway?",
                             kQuestionBox, std::nullopt};

  window.messageAnswers = {message_box::kAnswerCancel};
  const SaveResult declined = SaveTrack(editor);
  // Declining counts as a refusal, not a failure: file and edit both stay, so the same save can be
  // repeated below with the other answer.
  EXPECT_EQ(declined.refusal, SaveRefusal::kRewriteDeclined);
  EXPECT_EQ(window.messages, (std::vector<MessageCall>{question}));
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_EQ(window.names(), (std::vector<std::string>{"aa.jam", "b.jam", "c.jam"}));
  EXPECT_TRUE(window.saveEnabled);

  window.messageAnswers = {message_box::kAnswerOk};
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(ReadBytes(path), kBody + "aa.jam\0b.jam\0c.jam\0"s + kTrailer);
  window.messages.clear();
  Edit(0, "aaa.jam");
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kSaved);
  EXPECT_TRUE(window.messages.empty()) << "a tail the editor wrote holds nothing to ask about";
}

TEST(StrayBytes, CountsWhatASaveRemovesOrReplaces) {
  const std::string trailer = "TRLR";
  // Each row is a tail and its count. A second NUL in a row counts 1, and so does a \x01 where a
  // NUL should lead the first name. ab.JAM isn't taken for a name, so its 6 characters and its NUL
  // make 7. The trailer's 4 bytes don't count.
  const std::vector<std::pair<std::string, int64_t>> rows = {
      {"\0a.jam\0b.jam\0"s + trailer, 0},
      {"\0a.jam\0\0b.jam\0"s + trailer, 1},
      {"\x01"s + "a.jam\0"s + trailer, 1},
      {"\0a.jam\0JUNK\0b.jam\x01\x01"s + "c.jam\0"s + trailer, 7},
      {"\0a.jam\0ab.JAM\0"s + trailer, 7},
  };
  for (const auto& [tail, stray] : rows)
    EXPECT_EQ(StrayBytes(tail, '\0'), stray) << tail;
}

TEST_F(EdgeFaultTest, AFileDeletedBeforeTheOpenIsNeverCreatedAgain) {
  const std::string path = OpenAndEditExample();
  // The file vanishes after the save began and before its open, where an open that creates files
  // would bring it back empty.
  io.BeforeNextOpen([&] { fs::remove(path); });
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kGone);
  EXPECT_FALSE(fs::exists(path));
  ExpectEditsKept();

  window.messages.clear();
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kGone);
  ExpectOneMessage("The file " + path + " no longer exists. The names weren't saved.");
  EXPECT_FALSE(fs::exists(path));

  const std::string other = MakeTrack(kExample, "other.DAT");
  io.BeforeNextOpen([&] { fs::remove(other); });
  EXPECT_EQ(OpenResultFor(other).outcome, OpenOutcome::kNotOpened);
  EXPECT_FALSE(fs::exists(other));
}

// A FIFO put at the path just before the open would keep the scan waiting for a writer for ever;
// it is refused at once, as what is no track file, and the list stays as it was.
TEST_F(EdgeFaultTest, AFifoPutAtThePathBeforeTheOpenIsRefusedWithoutWaiting) {
  const std::string listed = MakeTrack(kExample);
  Open(listed);
  // The path names an ordinary track when it is chosen and a FIFO only at the open, so a look at
  // the path beforehand isn't enough to catch this.
  const std::string other = MakeTrack(kExample, "other.DAT");
  window.messages.clear();
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs";
#else
  io.BeforeNextOpen([&] {
    fs::remove(other);
    ASSERT_EQ(mkfifo(other.c_str(), 0644), 0);
  });
#endif
  EXPECT_EQ(OpenResultFor(other).outcome, OpenOutcome::kNotOpened);
  EXPECT_EQ(
      window.messages,
      (std::vector<MessageCall>{{"The file " + other + " is't a track file.", 0, std::nullopt}}));
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"}));
  EXPECT_EQ(files.NextFreeHandle(), 1);
}

TEST_F(EdgeFaultTest, AScanAsksForNoWriteAccessAndNothingCreatesAFile) {
  const std::string path = OpenAndEditExample();
  SaveTrack(editor);
  // Two opens in all, one for the scan and one for the save, which also makes the indexes below
  // certain.
  ASSERT_EQ(io.openFlags().size(), 2u);
  // O_RDONLY is 0 on the usual systems, so it can't be tested as a bit; masking with O_ACCMODE and
  // O_CREAT and comparing the result checks the access mode and the absence of O_CREAT at once.
  EXPECT_EQ(io.openFlags()[0] & (O_ACCMODE | O_CREAT), O_RDONLY) << "Open Track";
  EXPECT_EQ(io.openFlags()[1] & (O_ACCMODE | O_CREAT), O_RDWR) << "Save Track";
}

TEST_F(EdgeFaultTest, AFileThatCannotBeOpenedIsNotCalledAnythingElse) {
  const std::string path = MakeTrack(kExample);
  io.Fail(HostCall::kOpen, 1, EACCES);
  const OpenResult result = OpenResultFor(path);
  EXPECT_EQ(result.outcome, OpenOutcome::kNotOpened);
  EXPECT_EQ(result.reason, "Permission denied");
  ExpectOneMessage("The file " + path + " can't be opened: Permission denied.");
  EXPECT_EQ(window.caption, "Quorvel Editor");
}

// The host refuses to open the chosen file. Where the file error table has a box for the error,
// the user sees it and Open Track then ends as for a file without names; otherwise one box gives
// the host's reason. Either way the list and caption stay on the track listed before.
struct OpenError {
  const char* label;
  int error;
  const char* tableText;  // nullptr: the table has no box for it
  int16_t flags = kWarningBox;
  const char* reason = nullptr;  // without a box: what the message says; nullptr: the host's words
};

class OpenErrors : public EdgeFaultTest, public ::testing::WithParamInterface<OpenError> {};

TEST_P(OpenErrors, ShowTheTableBoxOrTheHostReason) {
  const OpenError& row = GetParam();
  const std::string listed = MakeTrack(kExample);
  // A track is listed first, so that there is something a failed open could wrongly replace.
  Open(listed);
  const std::string path = MakeTrack(kExample, "other.DAT");
  window.messages.clear();
  io.Fail(HostCall::kOpen, 1, row.error);

  EXPECT_EQ(OpenResultFor(path).outcome, OpenOutcome::kNotOpened);
  // With a box from the table two messages must come, in this order: the table's own, then the one
  // about the file not being a track file, with flags 0.
  if (row.tableText != nullptr) {
    EXPECT_EQ(window.messages, (std::vector<MessageCall>{
                                   {row.tableText, row.flags, "Errore del file"},
                                   {"The file " + path + " is't a track file.", 0, std::nullopt}}));
  } else {
    // A row may give its own reason, as the one for EIO does; otherwise the host's words for the
    // error number are expected.
    ExpectOneMessage("The file " + path + " can't be opened: " +
                     (row.reason ? row.reason : std::strerror(row.error)) + ".");
  }
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"}));
  EXPECT_EQ(window.caption, listed);
  EXPECT_FALSE(window.busy);
  EXPECT_EQ(files.NextFreeHandle(), 1);
}

// A function rather than a plain list, since the row for ENOMEDIUM can exist only where the system
// defines that error.
std::vector<OpenError> OpenErrorRows() {
  std::vector<OpenError> rows{
      OpenError{"IoError", EIO, nullptr, kWarningBox, "the device reported an input/output error"},
      OpenError{"Vanished", ENOENT, "Il percorso non esiste."},
      OpenError{"LinkLoop", ELOOP, nullptr},
      OpenError{"NoDevice", ENXIO, "La periferica non è disponibile.", kRetryBox},
      OpenError{"NameTooLong", ENAMETOOLONG, "Nome di file non valido."},
      OpenError{"NameNotEncodable", EILSEQ, "Nome di file non valido."},
      OpenError{"NotPermitted", EPERM, nullptr},
      OpenError{"TooManyOpen", EMFILE, nullptr},
      OpenError{"TooManyOpenInTheSystem", ENFILE, nullptr},
      OpenError{"TooLarge", EOVERFLOW, nullptr}};
#ifdef ENOMEDIUM  // Linux only
  rows.push_back({"NoMedium", ENOMEDIUM, "La periferica non è disponibile.", kRetryBox});
#endif
  return rows;
}

INSTANTIATE_TEST_SUITE_P(HostErrors, OpenErrors, ::testing::ValuesIn(OpenErrorRows()),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(EdgeFaultTest, AnUnavailableDeviceAtSaveIsReportedOnce) {
  const std::string path = OpenAndEditExample();
  io.Fail(HostCall::kOpen, 1, ENXIO);
  // Cancel answers the box that offers to retry and so ends the attempt; that one box is then the
  // whole report, with no second message from the save.
  window.messageAnswers = {message_box::kAnswerCancel};
  EXPECT_EQ(SaveTrack(editor).outcome, SaveOutcome::kFailed);
  EXPECT_EQ(window.messages, (std::vector<MessageCall>{{"La periferica non è disponibile.",
                                                        kRetryBox, "Errore del file"}}));
  EXPECT_EQ(ReadBytes(path), kExample);
  ExpectEditsKept();
}

TEST_F(EdgeFaultTest, AFileOverTwoGibibytesIsRefusedWithItsLength) {
  const std::string path = dir.Path("huge.DAT");
  // 4294967296 + 4096 = 4294971392 bytes. A length cut to 32 bits would come out as 4096 and pass
  // for a small file, so the test also proves that the full length reaches the result and the
  // message.
  const int64_t length = (int64_t{1} << 32) + 4096;
  WriteBytes(path, "");
  std::error_code failed;
  // The form with an error_code doesn't throw, so a file system that can't hold such a file leads
  // to the skip below instead of a failed test.
  fs::resize_file(path, static_cast<std::uintmax_t>(length), failed);
  if (failed)
    GTEST_SKIP() << "this file system holds no sparse file of 4 GiB";
  Open(MakeTrack(kExample));
  window.messages.clear();
  const OpenResult result = OpenResultFor(path);
  EXPECT_EQ(result.outcome, OpenOutcome::kTooLong);
  EXPECT_EQ(result.fileLength, length);
  ExpectOneMessage("The file " + path +
                   " is 4294971392 bytes long; the editor reads track files of up to 2147483647 "
                   "bytes.");
  EXPECT_EQ(window.names(), (std::vector<std::string>{"a.jam", "b\\c.jam"})) << "nothing changed";
  EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(length));
}

}  // namespace
}  // namespace quorvel::testing
