// Faults during Save, class by class. Every row checks the same things: the bytes before the
// leading separator never change; a failed save leaves the file byte for byte as it was, tells the
// user once and keeps the edits, and a second save succeeds once the fault is gone; a successful
// save leaves exactly the body and the new tail; no other file appears in the folder; and the
// file's inode, mode and hard links stay as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/example_track.h"
#include "support/held_lock.h"
#include "support/message_flags.h"
#include "tests/faults/host_faults.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// A track and one edit of it.
struct Scenario {
  std::string body;     // everything before the leading separator
  std::string oldTail;  // from the leading separator to the end
  std::vector<std::string> names;
  int editIndex = 0;
  std::string newName;

  std::string Original() const { return body + oldTail; }
  std::string Expected() const {
    std::string tail(1, '\0');
    for (std::size_t i = 0; i < names.size(); ++i) {
      tail += static_cast<int>(i) == editIndex ? newName : names[i];
      tail += '\0';
    }
    return body + tail + kTrailer;
  }
};

// A file of `length` bytes whose first name grows by three characters.
Scenario Growing(std::size_t length = 600) {
  Scenario s;
  s.oldTail = "\0alpha.jam\0beta.jam\0"s + kTrailer;
  s.body = "B" + std::string(length - s.oldTail.size() - 1, '\x01');
  s.names = {"alpha.jam", "beta.jam"};
  s.editIndex = 0;
  s.newName = "alphabet.jam";
  return s;
}

// Names separated by two bytes, so the rewritten tail is one byte shorter and the file is cut.
Scenario Shrinking() {
  Scenario s;
  s.oldTail = "\0alpha.jam\0\0beta.jam\0"s + kTrailer;
  s.body = "B" + std::string(300, '\x01');
  s.names = {"alpha.jam", "beta.jam"};
  s.editIndex = 1;
  s.newName = "bet2.jam";
  return s;
}

enum class Outcome { kSaved, kRefused, kDamageReported };

struct Inode {
  ino_t inode = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  friend bool operator==(const Inode&, const Inode&) = default;
};

std::optional<Inode> InodeAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return std::nullopt;
  return Inode{info.st_ino, info.st_mode, info.st_nlink};
}

std::optional<std::string> ContentAt(const std::string& path) {
  if (!fs::is_regular_file(path))
    return std::nullopt;
  return ReadBytes(path);
}

class SaveMatrix : public EditorTest {
 protected:
  // Lays the track into `root`/tracks, with a hard link in `root`/links, then opens and edits it.
  void Prepare(const Scenario& s, const std::string& root) {
    scenario_ = s;
    folder_ = root + "/tracks";
    fs::create_directories(folder_);
    fs::create_directories(root + "/links");
    path_ = folder_ + "/TRACK.DAT";
    WriteBytes(path_, s.Original());
    fs::create_hard_link(path_, root + "/links/TRACK.DAT");
    window.messages.clear();
    Open(path_);
    ASSERT_EQ(window.names(), s.names);
    ASSERT_TRUE(window.messages.empty());
    Edit(s.editIndex, s.newName);
    ASSERT_TRUE(window.saveEnabled);
    edited_ = window.names();
    difference_ = window.difference;
    entries_ = EntriesOf(folder_);
    inode_ = InodeAt(path_);
  }

  // `retried`: boxes offering Retry that were answered Retry, told besides the outcome.
  void SaveAndCheck(Outcome expected, std::size_t retried = 0) {
    const std::size_t messagesBefore = window.messages.size();
    SaveTrack(editor);
    const std::string bytes = ReadBytes(path_);
    EXPECT_EQ(bytes.substr(0, scenario_.body.size()), scenario_.body) << "the body changed";
    // A tail with more than one byte between names is rewritten only after a question, which
    // the fake window answers OK; it tells nothing about the outcome.
    std::size_t told = 0;
    for (std::size_t i = messagesBefore; i < window.messages.size(); ++i) {
      if (window.messages[i].flags != kQuestionBox)
        ++told;
    }
    EXPECT_GE(told, retried) << "a box answered Retry was never shown";
    told -= std::min(told, retried);
    switch (expected) {
      case Outcome::kSaved:
        EXPECT_EQ(bytes, scenario_.Expected());
        EXPECT_EQ(told, 0u);
        EXPECT_EQ(window.difference, "0");
        EXPECT_FALSE(window.saveEnabled);
        break;
      case Outcome::kRefused:
        EXPECT_EQ(bytes, scenario_.Original()) << "a failed save must leave the file as it was";
        ExpectToldOnceAndEditsKept(told);
        EXPECT_EQ(LastMessage().find("may be damaged"), std::string::npos)
            << "a file left as it was is not called damaged";
        break;
      case Outcome::kDamageReported:
        ExpectToldOnceAndEditsKept(told);
        EXPECT_NE(LastMessage().find("may be damaged"), std::string::npos);
        break;
    }
    EXPECT_EQ(EntriesOf(folder_), entries_) << "no other file may appear";
    EXPECT_EQ(InodeAt(path_), inode_) << "inode, mode and hard links must stay";
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(files.NextFreeHandle(), 1);
  }

  // The last message shown; a save that wrongly says nothing fails the row rather than crash it.
  std::string LastMessage() const {
    return window.messages.empty() ? "(no message)" : window.messages.back().text;
  }

  void ExpectToldOnceAndEditsKept(std::size_t told) {
    EXPECT_EQ(told, 1u) << "the user must be told once";
    EXPECT_EQ(window.names(), edited_);
    EXPECT_EQ(window.difference, difference_);
    EXPECT_TRUE(window.saveEnabled);
  }

  Scenario scenario_;
  std::string folder_;
  std::string path_;
  std::vector<std::string> edited_;
  std::string difference_;
  std::vector<std::string> entries_;
  std::optional<Inode> inode_;
};

// --- A full disk while the file grows, across a page boundary: the save's record past the end
// needs room of its own, so a full disk refuses even a save that would fit in place ----------

struct DiskRow {
  const char* label;
  std::size_t length;  // of the file before the save; the save adds three bytes
  Outcome outcome;
};

class FullDisk : public SaveMatrix, public ::testing::WithParamInterface<DiskRow> {};

TEST_P(FullDisk, EitherFitsOrLeavesTheFileAsItWas) {
  const std::string root = dir.Path("fs");
  fs::create_directory(root);
  ScopedMount tmpfs = ScopedMount::Tmpfs(root, 64 * 1024);
  if (!tmpfs.mounted())
    GTEST_SKIP() << tmpfs.why();
  Prepare(Growing(GetParam().length), root);
  FillFileSystem(root + "/filler");
  SaveAndCheck(GetParam().outcome);
  if (GetParam().outcome != Outcome::kSaved) {
    fs::remove(root + "/filler");
    SaveAndCheck(Outcome::kSaved);
  }
}

INSTANTIATE_TEST_SUITE_P(PageBoundaries, FullDisk,
                         ::testing::Values(DiskRow{"WithinAPage", 8000, Outcome::kRefused},
                                           DiskRow{"JustBelowABoundary", 8190, Outcome::kRefused},
                                           DiskRow{"OnABoundary", 8192, Outcome::kRefused},
                                           DiskRow{"IntoTheSecondPage", 4095, Outcome::kRefused}),
                         [](const auto& row) { return std::string(row.param.label); });

// --- The file-size limit -----------------------------------------------------------------------

// The length a save of Growing() reaches while its record ends the file: the header's page past
// the old end, and one page for the copy of the tail.
constexpr long kRecordEnd = 3 * 4096;

struct LimitRow {
  const char* label;
  long overOldLength;  // the limit, in bytes past the file's length before the save
  Outcome outcome;
};

class FileSizeLimit : public SaveMatrix, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(FileSizeLimit, EitherFitsOrLeavesTheFileAsItWas) {
  const Scenario scenario = Growing();
  Prepare(scenario, dir.Path("root"));
  ScopedFileSizeLimit limit(scenario.Original().size() + GetParam().overOldLength);
  SaveAndCheck(GetParam().outcome);
  limit.Lift();
  if (GetParam().outcome != Outcome::kSaved)
    SaveAndCheck(Outcome::kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FileSizeLimit,
    ::testing::Values(LimitRow{"BelowTheOldLength", -10, Outcome::kRefused},
                      LimitRow{"AtTheOldLength", 0, Outcome::kRefused},
                      LimitRow{"OneByteMore", 1, Outcome::kRefused},
                      LimitRow{"AtTheNewLength", 3, Outcome::kRefused},
                      LimitRow{"BelowTheRecordsEnd", kRecordEnd - 601, Outcome::kRefused},
                      LimitRow{"AtTheRecordsEnd", kRecordEnd - 600, Outcome::kSaved}),
    [](const auto& row) { return std::string(row.param.label); });

// --- An I/O error at each host call of the save in turn ---------------------------------------

struct CallRow {
  const char* label;
  bool shrinking;
  HostCall call;
};

class HostCallFailure : public SaveMatrix, public ::testing::WithParamInterface<CallRow> {};

TEST_P(HostCallFailure, AtEveryCallOfThatKind) {
  const CallRow& row = GetParam();
  const Scenario scenario = row.shrinking ? Shrinking() : Growing();
  Prepare(scenario, dir.Path("count"));
  const int before = io.Count(row.call);
  SaveAndCheck(Outcome::kSaved);
  const int calls = io.Count(row.call) - before;
  ASSERT_GT(calls, 0) << "the save makes no such call";
  RecordProperty("faults_tried", calls);

  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(calls));
    Prepare(scenario, dir.Path("run" + std::to_string(nth)));
    io.Fail(row.call, nth, EIO);
    // Once the data is on the disk, a failing close(2) can lose nothing, and a lookup of the path
    // that fails can't show that the file was moved meanwhile.
    const bool onTheDisk =
        row.call == HostCall::kClose || (row.call == HostCall::kStat && nth == calls);
    SaveAndCheck(onTheDisk ? Outcome::kSaved : Outcome::kRefused);
    if (!onTheDisk)
      SaveAndCheck(Outcome::kSaved);
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, HostCallFailure,
                         ::testing::Values(CallRow{"Open", false, HostCall::kOpen},
                                           CallRow{"Stat", false, HostCall::kStat},
                                           CallRow{"Fstat", false, HostCall::kFstat},
                                           CallRow{"Stamp", false, HostCall::kFstatTimes},
                                           CallRow{"Read", false, HostCall::kPread},
                                           CallRow{"Write", false, HostCall::kPwrite},
                                           CallRow{"Flush", false, HostCall::kFsync},
                                           CallRow{"Close", false, HostCall::kClose},
                                           CallRow{"Lock", false, HostCall::kLock},
                                           CallRow{"ShrinkingWrite", true, HostCall::kPwrite},
                                           CallRow{"Shorten", true, HostCall::kFtruncate},
                                           CallRow{"ShrinkingFlush", true, HostCall::kFsync}),
                         [](const auto& row) { return std::string(row.param.label); });

// --- A failure inside the restore itself ---------------------------------------------------------

struct Injection {
  HostCall call;
  int nth;
  int times;
};

struct RestoreRow {
  const char* label;
  bool shrinking;
  std::vector<Injection> failures;
  std::size_t bytesPerWrite = 0;  // 0: no limit
  Outcome outcome = Outcome::kDamageReported;
};

class RestoreFailure : public SaveMatrix, public ::testing::WithParamInterface<RestoreRow> {};

TEST_P(RestoreFailure, IsReportedAndASecondSaveMendsTheFile) {
  const RestoreRow& row = GetParam();
  Prepare(row.shrinking ? Shrinking() : Growing(), dir.Path("root"));
  for (const Injection& failure : row.failures) {
    io.Fail(failure.call, failure.nth, EIO, failure.times);
  }
  io.LimitWrites(row.bytesPerWrite);
  SaveAndCheck(row.outcome);
  SaveAndCheck(Outcome::kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Restores, RestoreFailure,
    ::testing::Values(
        // A write that fails before any byte reached the file leaves nothing to put back, so
        // nothing is said to be damaged.
        RestoreRow{"NothingWritten", false, {{HostCall::kPwrite, 1, 1}}, 0, Outcome::kRefused},
        // Three bytes reach the file before the second write fails.
        RestoreRow{"InPlaceWriteThenRewrite", false, {{HostCall::kPwrite, 4, 2}}},
        // The restore writes no further than the save did, so it needs no new length unless the
        // file grew or was cut.
        RestoreRow{
            "FlushThenLength", false, {{HostCall::kFsync, 1, 1}, {HostCall::kFtruncate, 1, 1}}},
        RestoreRow{
            "WriteThenFlush", false, {{HostCall::kPwrite, 2, 1}, {HostCall::kFsync, 1, 1}}, 3},
        // The flush after the write in place, then the write that puts the old bytes back.
        RestoreRow{
            "FlushThenRewrite", false, {{HostCall::kFsync, 4, 1}, {HostCall::kPwrite, 5, 1}}},
        RestoreRow{"FlushThenFlush", false, {{HostCall::kFsync, 1, 2}}},
        RestoreRow{
            "ShortenThenRewrite", true, {{HostCall::kFtruncate, 1, 1}, {HostCall::kPwrite, 2, 1}}},
        RestoreRow{
            "ShortenThenFlush", true, {{HostCall::kFtruncate, 1, 1}, {HostCall::kFsync, 1, 1}}}),
    [](const auto& row) { return std::string(row.param.label); });

// --- Short writes --------------------------------------------------------------------------------

struct ShortRow {
  const char* label;
  std::size_t bytesPerWrite;
  int diskFullAtWrite;  // 0: never
  Outcome outcome;
};

class ShortWrites : public SaveMatrix, public ::testing::WithParamInterface<ShortRow> {};

TEST_P(ShortWrites, AreCarriedOnOrUndone) {
  const ShortRow& row = GetParam();
  Prepare(Growing(), dir.Path("root"));
  io.LimitWrites(row.bytesPerWrite);
  if (row.diskFullAtWrite != 0)
    io.Fail(HostCall::kPwrite, row.diskFullAtWrite, ENOSPC);
  SaveAndCheck(row.outcome);
  io.LimitWrites(0);
  if (row.outcome != Outcome::kSaved)
    SaveAndCheck(Outcome::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortWrites,
                         ::testing::Values(ShortRow{"OneByte", 1, 0, Outcome::kSaved},
                                           ShortRow{"ThreeBytes", 3, 0, Outcome::kSaved},
                                           ShortRow{"OneByteThenDiskFull", 1, 5, Outcome::kRefused},
                                           ShortRow{"SevenBytesThenDiskFull", 7, 2,
                                                    Outcome::kRefused}),
                         [](const auto& row) { return std::string(row.param.label); });

// --- A signal interrupting a read or a write -------------------------------------------------

struct InterruptRow {
  const char* label;
  bool shrinking;
  HostCall call;
  std::size_t bytesPerWrite = 0;  // 0: no limit
};

class Interrupted : public SaveMatrix, public ::testing::WithParamInterface<InterruptRow> {};

// A call that a signal interrupts before it moved a byte fails with EINTR, and is made again:
// the save must neither give up nor be told of.
TEST_P(Interrupted, CallsAreMadeAgainAndTheSaveSucceeds) {
  const InterruptRow& row = GetParam();
  Prepare(row.shrinking ? Shrinking() : Growing(), dir.Path("root"));
  constexpr int kInterruptions = 3;
  const int before = io.Count(row.call);
  io.Fail(row.call, 1, EINTR, kInterruptions);
  io.LimitWrites(row.bytesPerWrite);
  SaveAndCheck(Outcome::kSaved);
  EXPECT_GT(io.Count(row.call) - before, kInterruptions) << "no call was made after the signals";
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(InterruptRow{"Read", false, HostCall::kPread},
                                           InterruptRow{"Write", false, HostCall::kPwrite},
                                           InterruptRow{"ShortWrites", false, HostCall::kPwrite, 2},
                                           InterruptRow{"ShrinkingWrite", true, HostCall::kPwrite}),
                         [](const auto& row) { return std::string(row.param.label); });

// --- A device gone at the write, answered Retry ---------------------------------------------

struct RetryRow {
  const char* label;
  bool shrinking;
  HostCall call;
  int failures;  // calls in a row that find the device gone
  int retries;   // boxes answered Retry before the user gives up
  Outcome outcome;
};

class DeviceGone : public SaveMatrix, public ::testing::WithParamInterface<RetryRow> {};

TEST_P(DeviceGone, IsWrittenAgainForEachRetry) {
  const RetryRow& row = GetParam();
  Prepare(row.shrinking ? Shrinking() : Growing(), dir.Path("root"));
  io.Fail(row.call, 1, ENXIO, row.failures);
  window.retryAnswers.assign(static_cast<std::size_t>(row.retries), message_box::kAnswerRetry);
  const std::size_t since = window.messages.size();
  SaveAndCheck(row.outcome, static_cast<std::size_t>(row.retries));
  const MessageCall deviceGone{"La periferica non è disponibile.", kRetryBox, "Errore del file"};
  std::vector<MessageCall> boxes;
  for (std::size_t i = since; i < window.messages.size(); ++i) {
    if (window.messages[i].flags != kQuestionBox)
      boxes.push_back(window.messages[i]);
  }
  const std::size_t shown =
      static_cast<std::size_t>(row.retries) + (row.outcome == Outcome::kSaved ? 0 : 1);
  EXPECT_EQ(boxes, std::vector<MessageCall>(shown, deviceGone));
  if (row.outcome != Outcome::kSaved)
    SaveAndCheck(Outcome::kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Retries, DeviceGone,
    ::testing::Values(
        RetryRow{"AtTheWrite", false, HostCall::kPwrite, 1, 1, Outcome::kSaved},
        RetryRow{"TwiceAtTheWrite", false, HostCall::kPwrite, 2, 2, Outcome::kSaved},
        RetryRow{"AtTheFlush", false, HostCall::kFsync, 1, 1, Outcome::kSaved},
        RetryRow{"AtTheCut", true, HostCall::kFtruncate, 1, 1, Outcome::kSaved},
        RetryRow{"AtTheShrinkingFlush", true, HostCall::kFsync, 1, 1, Outcome::kSaved},
        RetryRow{"GivenUpAfterARetry", false, HostCall::kPwrite, 2, 1, Outcome::kRefused},
        // Before the write: the file is opened and checked again.
        RetryRow{"AtTheLock", false, HostCall::kLock, 1, 1, Outcome::kSaved},
        RetryRow{"AtTheCheck", false, HostCall::kFstatTimes, 1, 1, Outcome::kSaved}),
    [](const auto& row) { return std::string(row.param.label); });

// --- Write-protected files
// -------------------------------------------------------------------------

struct ProtectionRow {
  const char* label;
  // Protects the track folder or file; returns why it can't, or "". Undone by `lift`.
  std::function<std::string(const std::string& folder, const std::string& path,
                            std::optional<ScopedMount>& mount)>
      apply;
};

class WriteProtected : public SaveMatrix, public ::testing::WithParamInterface<ProtectionRow> {};

TEST_P(WriteProtected, IsLeftAloneUntilTheProtectionIsLifted) {
  Prepare(Growing(), dir.Path("root"));
  std::optional<ScopedMount> mount;
  if (const std::string why = GetParam().apply(folder_, path_, mount); !why.empty()) {
    GTEST_SKIP() << why;
  }
  SaveAndCheck(Outcome::kRefused);
  if (mount)
    mount->Undo();
  SetImmutable(path_, false);
  SaveAndCheck(Outcome::kSaved);
}

INSTANTIATE_TEST_SUITE_P(
    Protections, WriteProtected,
    ::testing::Values(
        ProtectionRow{"Immutable",
                      [](const std::string&, const std::string& path, std::optional<ScopedMount>&) {
                        return SetImmutable(path, true) ? "" : "cannot make files immutable here";
                      }},
        ProtectionRow{
            "ReadOnlyBindMount",
            [](const std::string& folder, const std::string&, std::optional<ScopedMount>& mount) {
              mount.emplace(ScopedMount::ReadOnlyBind(folder));
              return mount->mounted() ? std::string() : mount->why();
            }}),
    [](const auto& row) { return std::string(row.param.label); });

// --- The file changed by another program between Open Track and Save -------------------------

constexpr const char* kChanged = "was changed by another program.";
constexpr const char* kGone = "no longer exists.";
constexpr const char* kNotAFile = "is no longer an ordinary file.";

struct ForeignRow {
  const char* label;
  std::function<void(const std::string& folder, const std::string& path)> change;
  const char* told = kChanged;
};

class ForeignChange : public SaveMatrix, public ::testing::WithParamInterface<ForeignRow> {};

TEST_P(ForeignChange, IsNeverOverwritten) {
  Prepare(Growing(), dir.Path("root"));
  GetParam().change(folder_, path_);
  const auto content = ContentAt(path_);
  const auto inode = InodeAt(path_);
  const auto entries = EntriesOf(folder_);
  SaveTrack(editor);
  EXPECT_EQ(window.messages,
            (std::vector<MessageCall>{
                {"The file " + path_ + " " + GetParam().told + " The names weren't saved.",
                 kWarningBox, std::nullopt}}));
  EXPECT_EQ(ContentAt(path_), content);
  EXPECT_EQ(InodeAt(path_), inode);
  EXPECT_EQ(EntriesOf(folder_), entries);
  EXPECT_EQ(window.names(), edited_);
  EXPECT_TRUE(window.saveEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ForeignChange,
    ::testing::Values(
        ForeignRow{"TailBytes",
                   [](const std::string&, const std::string& path) {
                     std::string bytes = ReadBytes(path);
                     bytes[bytes.size() - 6] = 'X';
                     WriteBytes(path, bytes);
                   }},
        ForeignRow{"Length",
                   [](const std::string&, const std::string& path) {
                     WriteBytes(path, ReadBytes(path) + "x");
                   }},
        ForeignRow{"RenamedOver",
                   [](const std::string& folder, const std::string& path) {
                     WriteBytes(folder + "/copy", ReadBytes(path));
                     fs::rename(folder + "/copy", path);
                   }},
        ForeignRow{"Deleted", [](const std::string&, const std::string& path) { fs::remove(path); },
                   kGone},
        ForeignRow{"ReplacedByAFolder",
                   [](const std::string&, const std::string& path) {
                     fs::remove(path);
                     fs::create_directory(path);
                   },
                   kNotAFile},
        ForeignRow{"ReplacedByAFifo",
                   [](const std::string&, const std::string& path) {
                     fs::remove(path);
                     ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
                   },
                   kNotAFile},
        ForeignRow{"BodyBytesTheScanRead",
                   [](const std::string&, const std::string& path) {
                     std::string bytes = ReadBytes(path);
                     bytes[bytes.size() - 30] = 'X';
                     WriteBytes(path, bytes);
                   }}),
    [](const auto& row) { return std::string(row.param.label); });

// --- Another program holding the file, or removing it at the last moment -----------------------

class HeldByAnother : public SaveMatrix, public ::testing::WithParamInterface<short> {};

TEST_P(HeldByAnother, IsRefusedAtOnceAndSavedOnceReleased) {
  Prepare(Growing(), dir.Path("root"));
  {
    HeldLock other(path_, GetParam());
    ASSERT_EQ(other.why(), "");
    SaveAndCheck(Outcome::kRefused);
    EXPECT_EQ(LastMessage(),
              "The file " + path_ + " is in use by another program. The names weren't saved.");
  }
  SaveAndCheck(Outcome::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Locks, HeldByAnother, ::testing::Values(F_WRLCK, F_RDLCK),
                         [](const auto& row) {
                           return std::string(row.param == F_WRLCK ? "Writer" : "Reader");
                         });

TEST_F(SaveMatrix, AFileDeletedJustBeforeTheOpenIsNotCreatedAgain) {
  Prepare(Growing(), dir.Path("root"));
  io.BeforeNextOpen([&] { fs::remove(path_); });
  SaveTrack(editor);
  EXPECT_FALSE(fs::exists(path_));
  ExpectToldOnceAndEditsKept(window.messages.size());
  EXPECT_EQ(LastMessage(), "The file " + path_ + " " + kGone + " The names weren't saved.");
}

// The lookup after the flush says the path names nothing, yet the file is still at its path (a
// lookup that failed, say): the names are where the user wants them, and the save says so.
TEST_F(SaveMatrix, AMissedLookupAfterTheFlushIsNoMove) {
  Prepare(Growing(), dir.Path("root"));
  io.Fail(HostCall::kStat, 1, ENOENT);
  SaveAndCheck(Outcome::kSaved);
}

// A FIFO put at the path just before the open would wait for a writer for ever, and a FIFO is
// no track file: the save is refused at once and says why.
TEST_F(SaveMatrix, AFifoPutAtThePathBeforeTheOpenIsRefusedWithoutWaiting) {
  Prepare(Growing(), dir.Path("root"));
  io.BeforeNextOpen([&] {
    fs::remove(path_);
    ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
  });
  SaveTrack(editor);
  EXPECT_TRUE(fs::is_fifo(path_));
  ExpectToldOnceAndEditsKept(window.messages.size());
  EXPECT_EQ(LastMessage(), "The file " + path_ + " " + kNotAFile + " The names weren't saved.");
}

}  // namespace
}  // namespace quorvel::testing
