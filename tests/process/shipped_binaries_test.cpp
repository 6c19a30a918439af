// The built programs, run as users run them: in a process of their own, with default signal
// dispositions, on real files. Faults that depend on the process (a signal, a resource limit,
// another process, another user) only show up this way.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "process/child_process.h"
#include "process/expectations.h"
#include "support/example_track.h"
#include "support/held_lock.h"
#include "support/held_signals.h"
#include "support/reference_scan.h"
#include "support/temp_dir.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

const std::string kCli = QUORVEL_CLI_PATH;
const std::string kEditor = QUORVEL_EDITOR_PATH;

ChildResult Cli(const std::vector<std::string>& args, const ChildOptions& options = {}) {
  return RunChild(kCli, args, options);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += name + "\n";
  return text;
}

// `list --json` prints one object per file and line; these tests pass one file.
nlohmann::json OnlyJsonLine(const ChildResult& run) {
  const std::vector<std::string> lines = Lines(run.out);
  nlohmann::json line =
      lines.size() == 1 ? nlohmann::json::parse(lines[0], nullptr, false) : nlohmann::json();
  if (!line.is_object()) {
    ADD_FAILURE() << "expected one JSON object, got \"" << run.out << "\"; " << Describe(run);
    return nlohmann::json::object();
  }
  return line;
}

class ShippedCli : public ::testing::Test {
 protected:
  TempDir dir;
};

// A save that meets the file-size limit must fail like any other write, not kill the program
// half-way through the tail, and put the old bytes back. The limits: just the old length, part of
// the way into the new one, and short of the old one (not even the old tail can be written back
// in full there, yet its bytes were never changed).
TEST_F(ShippedCli, SaveAtTheFileSizeLimitFailsAndKeepsTheFile) {
  const std::string path = dir.Write("EX.DAT", kExample);
  struct Row {
    rlim_t limit;
    bool tellsCantBeSaved;
  };
  for (const Row& row : {Row{27, true}, Row{29, true}, Row{20, false}}) {
    SCOPED_TRACE("RLIMIT_FSIZE " + std::to_string(row.limit));
    WriteBytes(path, kExample);
    ChildOptions options;
    options.fileSizeLimit = row.limit;
    const ChildResult run = Cli({"set", path, "0", "abcdefgh.jam"}, options);
    EXPECT_TRUE(ExitedWith(run, 1));
    if (row.tellsCantBeSaved) {
      EXPECT_TRUE(Contains(run.err, "can't be saved"));
    }
    EXPECT_TRUE(Contains(run.err, "File too large"));
    EXPECT_TRUE(Holds(path, kExample));
  }
  WriteBytes(path, kExample);
  const ChildResult free = Cli({"set", path, "0", "abcdefgh.jam"});
  EXPECT_TRUE(ExitedWith(free, 0)) << "the edit can still be saved once the limit is gone";
  EXPECT_TRUE(Holds(path, kExampleRenamed));
}

// Another program holding a lock on the file keeps a save out, and a write lock keeps reading out
// too; once the lock is gone the save goes through.
TEST_F(ShippedCli, LocksHeldByAnotherProgramAreHonoured) {
  const std::string path = dir.Write("EX.DAT", kExample);
  struct Row {
    short lock;
    std::string command;
    int status;
  };
  const std::vector<Row> rows = {
      {F_WRLCK, "set", 1},
      {F_WRLCK, "list", 1},
      {F_RDLCK, "list", 0},
      {F_RDLCK, "set", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE((row.lock == F_WRLCK ? "write lock, "s : "read lock, "s) + row.command);
    HeldLock held(path, row.lock);
    ASSERT_EQ(held.why(), "");
    std::vector<std::string> args = {row.command, path};
    if (row.command == "set")
      args.insert(args.end(), {"0", "abcdefgh.jam"});
    const ChildResult run = Cli(args);
    EXPECT_TRUE(ExitedWith(run, row.status));
    if (row.status == 0) {
      EXPECT_EQ(run.out, "a.jam\nb\\c.jam\n");
    } else {
      EXPECT_TRUE(Contains(run.err, "in use by another program"));
    }
    EXPECT_TRUE(Holds(path, kExample));
  }
  EXPECT_TRUE(ExitedWith(Cli({"set", path, "0", "abcdefgh.jam"}), 0));
  EXPECT_TRUE(Holds(path, kExampleRenamed));
}

// Two saves at once, each lengthening a different name. Whichever reports success must find its
// name in the file afterwards, the file must still read as a track, and a refusal gives its reason
// and leaves its name out. The race between them is won differently from round to round, so a
// fault shows up only now and then; the locks themselves are pinned by the test above.
TEST_F(ShippedCli, TwoSimultaneousSavesLoseNeitherEditNorTheFile) {
  const std::string path = dir.Write("EX.DAT", kExample);
  constexpr int kRounds = 100;
  const std::string oldNames[2] = {"a.jam", "b\\c.jam"};
  // Leaks are looked for in the other tests, on the same commands; at exit, under the sanitizer,
  // that search would take most of each round's time.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  ChildOptions racing;
  racing.env = {{"ASAN_OPTIONS", (sanitizer ? sanitizer + ":"s : ""s) + "detect_leaks=0"}};
  int bothSaved = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(path, kExample);
    const std::string names[2] = {"r" + std::to_string(round) + "one.jam",
                                  "r" + std::to_string(round) + "two.jam"};
    Child first(kCli, {"set", path, "0", names[0]}, racing);
    Child second(kCli, {"set", path, "1", names[1]}, racing);
    const ChildResult runs[2] = {first.Wait(), second.Wait()};

    const ChildResult list = Cli({"list", path}, racing);
    ASSERT_TRUE(ExitedWith(list, 0)) << "the file is no longer a track file";
    const std::vector<std::string> listed = Lines(list.out);
    ASSERT_EQ(listed.size(), 2u) << list.out;
    for (int index = 0; index < 2; ++index) {
      const ChildResult& run = runs[index];
      SCOPED_TRACE("the save of index " + std::to_string(index) + " " + Describe(run));
      ASSERT_TRUE(run.exited && (run.exitCode == 0 || run.exitCode == 1));
      if (run.exitCode == 0) {
        EXPECT_EQ(listed[index], names[index]) << "a save that succeeded was lost";
      } else {
        EXPECT_FALSE(run.err.empty()) << "refused without a reason";
        EXPECT_EQ(listed[index], oldNames[index]) << "a save that failed was written";
      }
    }
    // Nothing left over from a tail written over another.
    EXPECT_TRUE(Holds(path, kBody + listed[0] + '\0' + listed[1] + '\0' + kTrailer));
    bothSaved += runs[0].exitCode == 0 && runs[1].exitCode == 0;
    if (HasFailure())
      break;
  }
  RecordProperty("RoundsWhereBothSaved", bothSaved);
}

// Names lengthened so far that the scan would give up on the saved file before its first name:
// the save would leave a file that can't be opened again, so it is refused. The fixture's scan
// examines its whole tail plus seven body bytes, three short of the 32767 the scan allows.
TEST_F(ShippedCli, SaveRefusesATailTheScanWouldNotReadBack) {
  constexpr std::size_t kMostExamined = 32767;
  constexpr std::size_t kBodyRunEnds = 7;
  const std::string body(16, '\x01');
  const std::string trailer = kTrailer;

  // Name 0 is the one lengthened; the rest fill the tail to the chosen size.
  std::vector<std::string> names = {"ab.jam"};
  const std::size_t tailBytes = kMostExamined - 3 - kBodyRunEnds;
  std::size_t budget = tailBytes - 1 - names[0].size() - 1 - trailer.size();
  // Made-up names, leaving at least 19 bytes for the short names below to fill exactly.
  for (std::string& name : tools::NamesFilling(budget - 19, 7)) {
    budget -= name.size() + 1;
    names.push_back(std::move(name));
  }
  // The last few bytes in names of 5 to 12 characters, each taking one separator more.
  while (budget > 0) {
    const std::size_t take = budget <= 13 ? budget : (budget >= 19 ? 13 : budget - 6);
    names.push_back(std::string(take - 5, 'z') + ".jam");
    budget -= take;
  }
  auto track = [&](const std::string& first) {
    std::string bytes = body + '\0' + first + '\0';
    for (std::size_t i = 1; i < names.size(); ++i)
      bytes += names[i] + '\0';
    return bytes + trailer;
  };
  const std::string original = track(names[0]);
  ASSERT_EQ(original.size() - body.size(), tailBytes);
  ASSERT_EQ(ScanTrackBytes(original).end, ScanEnd::kListed);
  ASSERT_EQ(ScanTrackBytes(track("abcde.jam")).end, ScanEnd::kListed) << "exactly at the limit";
  ASSERT_EQ(ScanTrackBytes(track("abcdef.jam")).end, ScanEnd::kAbandoned) << "one byte over";

  const std::string path = dir.Write("LONG.DAT", original);
  const ChildResult before = Cli({"list", path});
  ASSERT_TRUE(ExitedWith(before, 0));
  ASSERT_TRUE(Same(before.out, Joined(names)));

  const ChildResult over = Cli({"set", path, "0", "abcdef.jam"});
  EXPECT_TRUE(ExitedWith(over, 1));
  EXPECT_TRUE(Contains(over.err, "wouldn't read back"));
  EXPECT_TRUE(Holds(path, original));
  const ChildResult after = Cli({"list", path});
  EXPECT_TRUE(ExitedWith(after, 0));
  EXPECT_TRUE(Same(after.out, Joined(names)));

  const ChildResult within = Cli({"set", path, "0", "abcde.jam"});
  EXPECT_TRUE(ExitedWith(within, 0));
  EXPECT_TRUE(Holds(path, track("abcde.jam")));
  names[0] = "abcde.jam";
  const ChildResult reread = Cli({"list", path});
  EXPECT_TRUE(ExitedWith(reread, 0));
  EXPECT_TRUE(Same(reread.out, Joined(names)));
}

// A tail holding a run that is no name, and two run ends in a row: a save would drop the one and
// merge the other, so it waits for the user's word.
TEST_F(ShippedCli, SaveRewritesBytesThatAreNotNamesOnlyWhenAllowed) {
  const std::string body = "A" + std::string(8, '\0');
  const std::string original = body + "\0a.jam\0JUNK\0b.jam\x01\x01"s + "c.jam\0"s + kTrailer;
  const std::string rewritten = body + "\0aa.jam\0b.jam\0c.jam\0"s + kTrailer;
  const std::string path = dir.Write("JUNK.DAT", original);
  const std::string untouched = dir.Write("KEPT.DAT", original);

  const ChildResult refused = Cli({"set", path, "0", "aa.jam"});
  EXPECT_TRUE(ExitedWith(refused, 1));
  EXPECT_TRUE(Contains(refused.err, "bytes that are not names"));
  EXPECT_TRUE(Holds(path, original));

  const ChildResult allowed = Cli({"set", "--allow-rewrite", path, "0", "aa.jam"});
  EXPECT_TRUE(ExitedWith(allowed, 0));
  EXPECT_TRUE(Holds(path, rewritten));

  EXPECT_TRUE(ExitedWith(Cli({"check", path}), 0));
  EXPECT_TRUE(ExitedWith(Cli({"check", untouched}), 1));
  EXPECT_TRUE(Holds(untouched, original));
}

// A file its user may not read is reported as such, not as a file of the wrong kind.
TEST_F(ShippedCli, UnreadableFileIsReportedAsNotOpened) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root, to make a file that another user can't read";
  const std::string path = dir.Write("EX.DAT", kExample);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);

  ChildOptions nobody;
  nobody.unprivileged = true;
  std::optional<ChildResult> run;
  try {
    run = Cli({"list", path}, nobody);
  } catch (const std::runtime_error& error) {
    GTEST_SKIP() << "uid 65534 can't run " << kCli << ": " << error.what();
  }
  EXPECT_TRUE(ExitedWith(*run, 1));
  EXPECT_TRUE(Contains(run->err, "can't be opened"));
  EXPECT_TRUE(Contains(run->err, "Permission denied"));
  EXPECT_FALSE(Contains(run->err, "is't a track file"));

  const ChildResult json = Cli({"list", "--json", path}, nobody);
  EXPECT_TRUE(ExitedWith(json, 1));
  EXPECT_EQ(OnlyJsonLine(json).value("outcome", ""), "not opened") << json.out;
  EXPECT_TRUE(Holds(path, kExample));
}

// Past 4 GiB a length cut to 32 bits looks like a small file: this one would pass for 4115 bytes.
// It is refused with its real length, and neither a listing nor a save writes a byte of it.
// Sparse, so it costs no space.
TEST_F(ShippedCli, FileOverFourGibibytesIsRefusedUntouched) {
  const std::string path = dir.Path("HUGE.DAT");
  const std::string tail = kExample.substr(kBody.size() - 1);  // from the leading separator
  constexpr off_t kHole = (off_t{1} << 32) + 4096;
  const int fd = open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  if (ftruncate(fd, kHole) != 0) {
    const int error = errno;
    close(fd);
    GTEST_SKIP() << "the temp folder's file system can't hold a sparse file of " << kHole
                 << " bytes: " << std::strerror(error);
  }
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), kHole), static_cast<ssize_t>(tail.size()));
  ASSERT_EQ(fsync(fd), 0);
  close(fd);
  const int64_t length = kHole + static_cast<int64_t>(tail.size());
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  const ChildResult list = Cli({"list", "--json", path});
  EXPECT_TRUE(ExitedWith(list, 1));
  const nlohmann::json line = OnlyJsonLine(list);
  EXPECT_EQ(line.value("length", int64_t{-1}), length) << list.out;
  EXPECT_EQ(line.value("outcome", ""), "too long") << list.out;
  EXPECT_TRUE(Contains(list.err, "bytes long"));

  const ChildResult set = Cli({"set", path, "0", "abcdefgh.jam"});
  EXPECT_TRUE(ExitedWith(set, 1));

  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, length);
  EXPECT_EQ(after.st_blocks, before.st_blocks) << "something was written into the file";
  std::string end(tail.size(), '\0');
  const int check = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(check, 0);
  EXPECT_EQ(pread(check, end.data(), end.size(), kHole), static_cast<ssize_t>(end.size()));
  close(check);
  EXPECT_EQ(end, tail);
}

// Looking at a file that isn't there must not leave one behind.
TEST_F(ShippedCli, MissingFileIsNotCreated) {
  const std::string path = dir.Path("NONE.DAT");
  const std::vector<std::vector<std::string>> commands = {
      {"list", path},
      {"list", "--json", path},
      {"check", path},
      {"set", path, "0", "abcdefgh.jam"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    EXPECT_TRUE(ExitedWith(Cli(args), 1));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// --help and --version are read before the window system starts: they answer where no display
// can be opened, as in a terminal over ssh or a package's build.
TEST(ShippedEditor, HelpAndVersionAnswerWithoutADisplay) {
  ChildOptions options;
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  const ChildResult help = RunChild(kEditor, {"--help"}, options);
  EXPECT_TRUE(ExitedWith(help, 0));
  EXPECT_TRUE(Contains(help.out, "[FILE]"));
  EXPECT_TRUE(Contains(help.out, "--version"));
  const ChildResult version = RunChild(kEditor, {"--version"}, options);
  EXPECT_TRUE(ExitedWith(version, 0));
  EXPECT_TRUE(Contains(version.out, QUORVEL_VERSION));
}

// The window has nowhere to report a killed process, so the editor must take the file-size signal
// as an ordinary write failure, and hold back the signals that would end it half-way through
// writing a tail, in whichever of its threads they arrive. Started with every signal at its
// default, it must ignore SIGXFSZ and catch those before long.
TEST(ShippedEditor, IgnoresTheFileSizeSignalAndCatchesThoseThatWouldTearASave) {
  ChildOptions options;
  TempDir runtime;  // for Qt's runtime files, which would otherwise stay behind in /tmp
  options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                 {"XDG_RUNTIME_DIR", std::filesystem::path(runtime.Path("x")).parent_path()}};
  Child editor(kEditor, {}, options);
  const std::string status = "/proc/" + std::to_string(editor.pid()) + "/status";
  auto bit = [](int signal) { return uint64_t{1} << (signal - 1); };
  uint64_t caught = 0;
  for (const int signal : kSignalsASaveHoldsBack)
    caught |= bit(signal);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool ignored = false;
  bool holds = false;
  while (!(ignored && holds) && !editor.Ended() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(status);
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("SigIgn:"))
        ignored = (std::stoull(line.substr(7), nullptr, 16) & bit(SIGXFSZ)) != 0;
      if (line.starts_with("SigCgt:"))
        holds = (std::stoull(line.substr(7), nullptr, 16) & caught) == caught;
    }
    if (!(ignored && holds))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool diedEarly = editor.Ended();
  const ChildResult run = editor.Kill(SIGTERM);
  EXPECT_FALSE(diedEarly) << Describe(run);
  EXPECT_TRUE(ignored) << "SIGXFSZ not ignored within 30 s; " << Describe(run);
  EXPECT_TRUE(holds) << "not all of the signals that end a save are caught; " << Describe(run);
  EXPECT_FALSE(run.exited) << "a signal outside a save still ends the editor at once";
  EXPECT_EQ(run.signal, SIGTERM);
}

}  // namespace
}  // namespace quorvel::testing
