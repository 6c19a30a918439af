/*
 * Checks how GuardedOpen turns a path into an open handle, or into 0 when nothing was opened, and
 * how FileErrorPrompt turns a failure code into a message and its answer into a decision. The
 * tests follow an open from the name check, through the questions about replacing or creating, to
 * the open itself and a possible retry. FakeWindow supplies the scripted answers and records each
 * message, while FailingHostIo injects errors and counts host calls, so a test can tell what the
 * user saw and whether the disk was touched.
 */
#include "fileaccess/guarded_open.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileaccess/file_error_prompt.h"
#include "support/failing_host_io.h"
#include "support/fake_window.h"
#include "support/message_flags.h"
#include "support/record.h"
#include "support/temp_dir.h"

namespace quorvel::testing {
namespace {

using message_box::kAnswerCancel;
using message_box::kAnswerOk;
using message_box::kAnswerRetry;

// The same text that FileErrorPrompt shows for codes 52 and 64, here caused by the name alone.
const MessageCall kBadName{"Nome di file non valido.", kWarningBox, "Errore del file"};

class GuardedOpenTest : public ::testing::Test {
 protected:
  // The last two arguments are confirm and create. With create off, a missing file gives 0 without
  // a question, and confirm has nothing to ask about.
  int16_t OpenForTrack(const std::string& path) {
    return GuardedOpen(window, files, path, file_mode::kRecords, 1, kTrue, kFalse);
  }
  TempDir dir;
  FailingHostIo io;
  FileServices files{io};
  FakeWindow window;
};

struct NameTestCase {
  std::string fileName;
  bool refused;
};

class NameTest : public GuardedOpenTest, public ::testing::WithParamInterface<NameTestCase> {};

TEST_P(NameTest, RefusesTheNineCharactersBeforeLookingTheFileUp) {
#ifdef _WIN32
  if (std::string_view(GetParam().fileName).find_first_of("*?<>|:") != std::string_view::npos)
    GTEST_SKIP() << "Windows forbids the name";
#endif
  const std::string path = dir.Path(GetParam().fileName);
  // The file exists in refused and accepted cases alike, so a handle of 0 can't be blamed on a
  // missing file.
  WriteBytes(path, "x");
  const int16_t handle = OpenForTrack(path);
  if (GetParam().refused) {
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(window.messages, std::vector<MessageCall>{kBadName});
    // No stat was made, which shows that the name is judged before the disk is consulted.
    EXPECT_EQ(io.Count(HostCall::kStat), 0);
  } else {
    EXPECT_EQ(handle, 1);
    EXPECT_TRUE(window.messages.empty());
  }
}

// The first row is refused for its space. The accepted rows keep the check from growing: other
// punctuation, such as the comma and the bar, and a non-ASCII letter must pass.
INSTANTIATE_TEST_SUITE_P(
    Characters, NameTest,
    ::testing::Values(NameTestCase{"My Tracks.dat", true}, NameTestCase{"a*.dat", true},
                      NameTestCase{"a;.dat", true}, NameTestCase{"a<.dat", true},
                      NameTestCase{"a=.dat", true}, NameTestCase{"a>.dat", true},
                      NameTestCase{"a?.dat", true}, NameTestCase{"a[.dat", true},
                      NameTestCase{"a].dat", true}, NameTestCase{"a|.dat", false},
                      NameTestCase{"a,.dat", false}, NameTestCase{"a#.dat", false},
                      NameTestCase{"a!.dat", false}, NameTestCase{"a+.dat", false},
                      NameTestCase{"a:.dat", false}, NameTestCase{"caffè.dat", false}));

TEST_F(GuardedOpenTest, TheTrackCallOpensAnExistingFileQuietlyAndNothingElse) {
  const std::string path = dir.Path("a.DAT");
  WriteBytes(path, "abc");
  EXPECT_EQ(OpenForTrack(path), 1);
  EXPECT_EQ(Record(files, 1, 3), "c");
  files.CloseFile(1);

  std::filesystem::create_directory(dir.Path("folder.DAT"));
  // A missing file and a directory are treated alike: no handle, no message, and nothing created.
  EXPECT_EQ(OpenForTrack(dir.Path("missing.DAT")), 0);
  EXPECT_EQ(OpenForTrack(dir.Path("folder.DAT")), 0);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.Path("missing.DAT")));
}

// Where the open can neither create nor replace, it is the lookup; whatever else it meets is
// settled by a lookup after it, as if that had come first.
TEST_F(GuardedOpenTest, TheTrackCallsOpenIsItsLookup) {
  const std::string path = dir.Path("a.DAT");
  WriteBytes(path, "abc");
  OpenReport report;
  const auto open = [&] {
    // Cleared before each call, so that a failure left from the previous step can't satisfy the
    // next check.
    report = {};
    return GuardedOpen(window, files, path, file_mode::kRecords, 1, kTrue, kFalse, &report);
  };
  EXPECT_EQ(open(), 1);
  files.CloseFile(1);
  // A successful open needs no stat at all: with create off it can't make the file, so its success
  // already proves that the file is there.
  EXPECT_EQ(io.Count(HostCall::kStat), 0);

  // Only the open fails here. The lookup that follows finds the file, so the open's own failure is
  // the one reported.
  io.Fail(HostCall::kOpen, 1, ELOOP);
  EXPECT_EQ(open(), 0);
  ASSERT_TRUE(report.failure);
  EXPECT_EQ(report.failure->code(), failure_code::kAccessDenied) << "found: the open's failure";

  // Both calls fail, and the lookup's EIO replaces the open's ELOOP in the report, as it would if
  // the lookup had come first.
  io.Fail(HostCall::kOpen, 1, ELOOP);
  io.Fail(HostCall::kStat, 1, EIO);
  EXPECT_EQ(open(), 0);
  ASSERT_TRUE(report.failure);
  EXPECT_EQ(report.failure->code(), failure_code::kDeviceError) << "the lookup's own failure";

  // Each failure is used up by the first attempt, so the one Retry answer leads to a clean second
  // attempt.
  io.Fail(HostCall::kOpen, 1, ENXIO);
  io.Fail(HostCall::kStat, 1, ENXIO);
  window.messageAnswers = {kAnswerRetry};
  EXPECT_EQ(open(), 1) << "Retry looks up and opens again";
  files.CloseFile(1);
  // The list covers the whole test so far, so it also shows that the two ELOOP attempts displayed
  // nothing.
  EXPECT_EQ(
      window.messages,
      (std::vector<MessageCall>{{"La periferica non è disponibile.", 53, "Errore del file"}}));

#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs";
#else
  std::filesystem::remove(path);
  // A FIFO can be opened but is not an ordinary file. It must be reported as missing, with no
  // failure, and handle 1 must be free again afterwards.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  EXPECT_EQ(open(), 0);
  EXPECT_TRUE(report.missing);
  EXPECT_FALSE(report.failure);
  EXPECT_EQ(files.NextFreeHandle(), 1);
  EXPECT_EQ(window.messages.size(), 1u);
#endif
}

TEST_F(GuardedOpenTest, AsksBeforeReplacingAnExistingFile) {
  const std::string path = dir.Path("a.dat");
  WriteBytes(path, "keep");
  const MessageCall question{"Sostituire il contenuto di " + path + "?", kQuestionBox,
                             "Sostituire il file?"};

  // Cancel must leave the contents alone; the same call answered with OK opens the file and
  // empties it.
  window.messageAnswers = {kAnswerCancel};
  EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kOutput, 0, kTrue, kTrue), 0);
  EXPECT_EQ(ReadBytes(path), "keep");

  window.messageAnswers = {kAnswerOk};
  EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kOutput, 0, kTrue, kTrue), 1);
  files.CloseFile(1);
  EXPECT_EQ(ReadBytes(path), "");
  EXPECT_EQ(window.messages, (std::vector<MessageCall>{question, question}));

  WriteBytes(path, "keep");
  // With confirm off the file is replaced without a question.
  EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kOutput, 0, kFalse, kTrue), 1);
  files.CloseFile(1);
  // The modes from kInput to kBinary ask nothing about an existing file even with confirm on, so
  // the count below stays at the two questions from the replacing calls.
  for (int16_t mode = file_mode::kInput; mode <= file_mode::kBinary; ++mode) {
    EXPECT_EQ(GuardedOpen(window, files, path, mode, 1, kTrue, kTrue), 1) << mode;
    files.CloseFile(1);
  }
  EXPECT_EQ(window.messages.size(), 2u);
}

TEST_F(GuardedOpenTest, AsksBeforeCreatingAMissingFile) {
  const std::string path = dir.Path("new.dat");
  const MessageCall question{"Il file " + path + " non esiste. Si desidera crearlo?", 1,
                             "Creare il file?"};

  window.messageAnswers = {kAnswerCancel};
  EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kBinary, 0, kTrue, kTrue), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  window.messageAnswers = {kAnswerOk};
  EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kBinary, 0, kTrue, kTrue), 1);
  files.CloseFile(1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(window.messages, (std::vector<MessageCall>{question, question}));

  // Two ways to create without a question: confirm off, or a create value of 1. Only a create
  // equal to kTrue asks, and 1 is a different value. The int16_t keeps both pairs the same type,
  // which the list needs.
  for (const auto& [confirm, create] : {std::pair{kFalse, kTrue}, std::pair{kTrue, int16_t{1}}}) {
    // Removed in each round, so that both calls meet a missing file.
    std::filesystem::remove(path);
    EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kBinary, 0, confirm, create), 1);
    files.CloseFile(1);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_EQ(window.messages.size(), 2u);
}

TEST_F(GuardedOpenTest, UnknownModesOpenNothingAfterTheChecks) {
  const std::string path = dir.Path("a.dat");
  WriteBytes(path, "x");
  EXPECT_EQ(GuardedOpen(window, files, path, 0, 1, kTrue, kTrue), 0);
  EXPECT_EQ(GuardedOpen(window, files, path, 6, 1, kTrue, kTrue), 0);
  // One stat for each call and no open: the lookup still runs for an unknown mode, but the open is
  // never tried.
  EXPECT_EQ(io.Count(HostCall::kStat), 2);
  EXPECT_EQ(io.Count(HostCall::kOpen), 0);

  window.messageAnswers = {kAnswerOk};
  // Here the file is missing, so the creation question appears and is answered with OK, yet the
  // unknown mode still creates nothing.
  EXPECT_EQ(GuardedOpen(window, files, dir.Path("b.dat"), 6, 1, kTrue, kTrue), 0);
  EXPECT_EQ(window.messages.size(), 1u) << "the creation question comes first";
  EXPECT_FALSE(std::filesystem::exists(dir.Path("b.dat")));
}

TEST_F(GuardedOpenTest, RetryOpensAgainWithTheSameHandle) {
  const std::string other = dir.Path("other.dat");
  const std::string path = dir.Path("a.dat");
  WriteBytes(other, "o");
  WriteBytes(path, "x");
  // Occupies handle 1, so the retried open has to come back with 2.
  ASSERT_EQ(OpenForTrack(other), 1);

  // The last argument makes two opens in a row fail. Two Retry answers use them up and the third
  // open succeeds.
  io.Fail(HostCall::kOpen, 1, ENXIO, 2);
  window.messageAnswers = {kAnswerRetry, kAnswerRetry};
  EXPECT_EQ(OpenForTrack(path), 2);
  const MessageCall unavailable{"La periferica non è disponibile.", kRetryBox, "Errore del file"};
  EXPECT_EQ(window.messages, (std::vector<MessageCall>{unavailable, unavailable}));
  EXPECT_EQ(Record(files, 2, 1), "x");

  io.Fail(HostCall::kOpen, 1, ENXIO);
  window.messageAnswers = {kAnswerCancel};
  EXPECT_EQ(OpenForTrack(path), 0);
  // Handles 1 and 2 are still open; the cancelled attempt must not have kept 3.
  EXPECT_EQ(files.NextFreeHandle(), 3);
}

TEST_F(GuardedOpenTest, FailuresWithoutAMessageGiveUpSilently) {
  const std::string path = dir.Path("a.dat");
  WriteBytes(path, "x");
  // This failure has no message, so the report is the caller's only way to learn of it: the
  // failure is set and announced stays false.
  io.Fail(HostCall::kOpen, 1, EMFILE);
  OpenReport report;
  EXPECT_EQ(GuardedOpen(window, files, path, file_mode::kRecords, 1, kTrue, kFalse, &report), 0);
  EXPECT_TRUE(window.messages.empty());
  ASSERT_TRUE(report.failure);
  EXPECT_EQ(report.failure->code(), failure_code::kTooManyFiles);
  EXPECT_FALSE(report.announced);
}

// An empty text means that the code shows no message; flags is not compared then.
struct PromptCase {
  int16_t code;
  std::optional<std::string> text;
  int16_t flags;
};

class FileErrorPromptTable : public ::testing::TestWithParam<PromptCase> {};

TEST_P(FileErrorPromptTable, ShowsTheCodesMessageOrNothing) {
  FakeWindow window;
  const PromptCase& c = GetParam();
  const int16_t result = FileErrorPrompt(window, c.code);
  if (!c.text) {
    EXPECT_EQ(result, prompt_result::kNoMessage);
    EXPECT_TRUE(window.messages.empty());
    return;
  }
  EXPECT_EQ(window.messages, (std::vector<MessageCall>{{*c.text, c.flags, "Errore del file"}}));
}

// Code 68 is the only row with the retry box. The last four rows have no message, so the prompt
// must return kNoMessage without showing anything.
INSTANTIATE_TEST_SUITE_P(
    Codes, FileErrorPromptTable,
    ::testing::Values(
        PromptCase{52, "Nome di file non valido.", kWarningBox},
        PromptCase{64, "Nome di file non valido.", kWarningBox},
        PromptCase{54, "Impossibile aprire il file con questa modalità di accesso.", kWarningBox},
        PromptCase{55, "Il file è già aperto.", kWarningBox},
        PromptCase{57, "Disco pieno.", kWarningBox},
        PromptCase{62,
                   "Il file ha un indicatore di fine file non valido o si è cercato di leggere "
                   "oltre l'indicatore di fine file.",
                   kWarningBox},
        PromptCase{68, "La periferica non è disponibile.", kRetryBox},
        PromptCase{71, "Disco non pronto.", kWarningBox},
        PromptCase{76, "Il percorso non esiste.", kWarningBox}, PromptCase{0, std::nullopt, 0},
        PromptCase{53, std::nullopt, 0}, PromptCase{61, std::nullopt, 0},
        PromptCase{75, std::nullopt, 0}));

TEST(FileErrorPromptAnswers, MapToTheDecision) {
  // Answers 1, 2 and 3 all give up. The values 6 and 7 have no decision of their own and yield the
  // same result as a code without a message.
  const std::vector<std::pair<int16_t, int16_t>> answers = {
      {1, prompt_result::kGiveUp},   {2, prompt_result::kGiveUp}, {3, prompt_result::kGiveUp},
      {4, prompt_result::kRetry},    {5, prompt_result::kIgnore}, {6, prompt_result::kNoMessage},
      {7, prompt_result::kNoMessage}};
  for (const auto& [answer, decision] : answers) {
    FakeWindow window;
    window.messageAnswers = {answer};
    // Code 68 does show a message, so the scripted answer is really consulted.
    EXPECT_EQ(FileErrorPrompt(window, 68), decision) << answer;
  }
}

}  // namespace
}  // namespace quorvel::testing
