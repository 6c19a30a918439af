// Saves of the shipped quorvel-cli interrupted by signals, raced by other programs or held up by
// the file: whatever happens, the file is the old one or the new one, and what the program says is
// true.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "process/child_process.h"
#include "process/expectations.h"
#include "process/system_call_stop.h"
#include "support/example_track.h"
#include "support/held_signals.h"
#include "support/temp_dir.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

const std::string kCli = QUORVEL_CLI_PATH;

using namespace std::string_literals;

// About 26 KB of names: a tail over several pages, which a write can be stopped part-way through.
tools::TrackSpec LargeTrack() {
  tools::TrackSpec spec;
  spec.bodyBytes = 4096;
  spec.names = tools::MadeUpNames(2000, 7);
  return spec;
}

std::string WithName(tools::TrackSpec spec, std::size_t index, const std::string& name) {
  spec.names.at(index) = name;
  return tools::MakeTrackBytes(spec);
}

class InterruptedSave : public ::testing::Test {
 protected:
  // For each signal: `path` holds `before`, quorvel-cli runs with `args` and gets the signal as
  // its save's first write begins. The save must finish, leaving `after`, and the signal then end
  // the program as it would have.
  void ExpectEachSignalToWaitForTheSave(std::span<const int> signals, const std::string& path,
                                        const std::string& before,
                                        const std::vector<std::string>& args,
                                        const std::string& after) {
    for (const int signal : signals) {
      SCOPED_TRACE(strsignal(signal));
      WriteBytes(path, before);
      ChildOptions traced;
      traced.traced = true;
      Child child(kCli, args, traced);
      const std::string stopped = StopAtSystemCall(child.pid(), SYS_pwrite64);
      if (!stopped.empty())
        GTEST_SKIP() << "can't stop quorvel-cli at its write: " << stopped;
      kill(child.pid(), signal);
      Detach(child.pid());
      const ChildResult run = child.Wait();
      EXPECT_FALSE(run.exited) << Describe(run);
      EXPECT_EQ(run.signal, signal);
      EXPECT_TRUE(Holds(path, after));
    }
  }

  TempDir dir;
};

// SIGINT, SIGTERM and SIGHUP at random moments of a save that lengthens a name, from the moment it
// begins to write: every file must end old or new, never torn, and a save that exited 0 must be on
// the disk. A write cut short between pages is what tears a file, so the moments crowd there.
TEST_F(InterruptedSave, SignalsAtRandomMomentsNeverTearTheFile) {
  const tools::TrackSpec spec = LargeTrack();
  const std::string original = tools::MakeTrackBytes(spec);
  const std::string longer = "zzz\\" + spec.names[0];
  const std::string saved = WithName(spec, 0, longer);
  const std::string path = dir.Write("BIG.DAT", original);

  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> microseconds(0, 150);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  constexpr int kRounds = 300;
  int killed = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int signal = signals[round % 3];
    SCOPED_TRACE("round " + std::to_string(round) + ", " + strsignal(signal));
    WriteBytes(path, original);
    ChildOptions traced;
    traced.traced = true;
    Child child(kCli, {"set", path, "0", longer}, traced);
    const std::string stopped = StopAtSystemCall(child.pid(), SYS_pwrite64);
    if (!stopped.empty())
      GTEST_SKIP() << "can't stop quorvel-cli at its write: " << stopped;
    Detach(child.pid());
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds(random));
    while (std::chrono::steady_clock::now() < until) {
    }
    const ChildResult run = child.Kill(signal);
    const std::string after = ReadBytes(path);
    if (run.exited) {
      ASSERT_TRUE(ExitedWith(run, 0));
      ASSERT_TRUE(Same(after, saved));
    } else {
      ASSERT_EQ(run.signal, signal) << Describe(run);
      ASSERT_TRUE(after == original || after == saved) << Same(after, saved).message();
      killed += 1;
    }
  }
  RecordProperty("Killed", killed);
}

// Each signal a save holds back, sent as the save's first write begins: the save finishes, and
// then the signal ends the program as it would have.
TEST_F(InterruptedSave, EverySignalThatWouldTearASaveWaitsForItsEnd) {
  const tools::TrackSpec spec = LargeTrack();
  const std::string original = tools::MakeTrackBytes(spec);
  const std::string longer = "zzz\\" + spec.names[0];
  const std::string saved = WithName(spec, 0, longer);
  const std::string path = dir.Path("BIG.DAT");
  ExpectEachSignalToWaitForTheSave(kSignalsASaveHoldsBack, path, original,
                                   {"set", path, "0", longer}, saved);
}

// SIGKILL can't be held back. At random moments of a save, crowded around each of its writes,
// flushes and its cut, the shipped program is killed; then `recover` must leave the old file or
// the new one, and a file it had left whole it must leave alone.
TEST_F(InterruptedSave, KillsAtRandomMomentsAreFinishedOrUndoneByRecover) {
  const tools::TrackSpec spec = LargeTrack();
  const std::string original = tools::MakeTrackBytes(spec);
  const std::string path = dir.Write("BIG.DAT", original);
  struct Moment {
    long call;
    int nth;
  };
  const Moment moments[] = {{SYS_pwrite64, 1}, {SYS_pwrite64, 2}, {SYS_fsync, 1},
                            {SYS_pwrite64, 3}, {SYS_fsync, 2},    {SYS_ftruncate, 1}};
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> microseconds(0, 200);
  constexpr int kRounds = 240;
  int mended = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Half the saves lengthen a name; the others keep every length.
    const std::string name = round % 2 ? "zzz\\" + spec.names[0] : "x" + spec.names[0].substr(1);
    const std::string saved = WithName(spec, 0, name);
    const Moment& moment = moments[round % std::size(moments)];
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(path, original);
    ChildOptions traced;
    traced.traced = true;
    Child child(kCli, {"set", path, "0", name}, traced);
    const std::string stopped = StopAtSystemCall(child.pid(), moment.call, moment.nth);
    if (!stopped.empty())
      GTEST_SKIP() << "can't stop quorvel-cli in its save: " << stopped;
    Detach(child.pid());
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds(random));
    while (std::chrono::steady_clock::now() < until) {
    }
    const ChildResult run = child.Kill(SIGKILL);
    const std::string left = ReadBytes(path);
    const ChildResult recover = RunChild(kCli, {"recover", path});
    ASSERT_TRUE(ExitedWith(recover, 0)) << Describe(recover);
    const std::string after = ReadBytes(path);
    ASSERT_TRUE(after == original || after == saved) << Same(after, saved).message();
    if (left == original || left == saved) {
      ASSERT_EQ(recover.out, path + ": nothing to recover\n");
    } else {
      mended += 1;
    }
    if (run.exited) {
      ASSERT_TRUE(Same(after, saved));
    }
  }
  RecordProperty("Mended", mended);
  EXPECT_GT(mended, 0) << "no kill came while the file was neither old nor new";
}

// A save that removes bytes that are not names writes the shorter tail, then cuts the file: a
// signal that arrives as the write begins must not leave it between the two, where the trailer
// stands twice and the file is no track file. The save finishes, then the signal ends the program.
TEST_F(InterruptedSave, SignalAtTheWriteOfAShorterTailWaitsForTheCut) {
  const tools::TrackSpec spec = LargeTrack();
  const std::string rewritten = tools::MakeTrackBytes(spec);
  std::string original = rewritten;
  const std::size_t firstName = original.find(spec.names[0] + '\0');
  original.insert(firstName + spec.names[0].size(), 1, '\0');  // two separators after it
  const std::string path = dir.Path("STRAY.DAT");
  constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  ExpectEachSignalToWaitForTheSave(kSignals, path, original,
                                   {"set", "--allow-rewrite", path, "0", spec.names[0]}, rewritten);
}

// The file moved away, with a copy of the old one put in its place, or deleted, while the names
// are written: the program must not say they were saved at the path the user gave, and must say
// where they went.
TEST_F(InterruptedSave, AFileMovedOrDeletedDuringTheWriteIsNotCalledSaved) {
  const std::string path = dir.Path("T.DAT");
  const std::string moved = dir.Path("T.bak");
  struct Row {
    const char* label;
    bool keepsIt;
    std::string told;
  };
  for (const Row& row : {Row{"moved", true, "was moved to " + moved},
                         Row{"deleted", false, "was deleted while the names were written"}}) {
    SCOPED_TRACE(row.label);
    WriteBytes(path, kExample);
    ChildOptions traced;
    traced.traced = true;
    Child child(kCli, {"set", path, "0", "abcdefgh.jam"}, traced);
    const std::string stopped = StopAtSystemCall(child.pid(), SYS_pwrite64);
    if (!stopped.empty())
      GTEST_SKIP() << "can't stop quorvel-cli at its write: " << stopped;
    if (row.keepsIt) {
      ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
      WriteBytes(path, kExample);
    } else {
      ASSERT_EQ(std::remove(path.c_str()), 0);
    }
    Detach(child.pid());
    const ChildResult run = child.Wait();
    EXPECT_TRUE(ExitedWith(run, 1));
    EXPECT_TRUE(Contains(run.err, row.told));
    if (row.keepsIt) {
      EXPECT_TRUE(Holds(moved, kExampleRenamed)) << "the names went with the moved file";
      EXPECT_TRUE(Holds(path, kExample)) << "the copy put in its place was not touched";
      std::remove(moved.c_str());
    } else {
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << "nothing was created again";
    }
  }
}

// Both the save's flush and the restore's fail: the file may be damaged, and quorvel-cli, which
// keeps nothing once it ends, can't offer to save again. It gives the names the file held instead.
TEST_F(InterruptedSave, ADamagedSaveInATerminalGivesTheNamesTheFileHeld) {
  const std::string path = dir.Write("EX.DAT", kExample);
  ChildOptions traced;
  traced.traced = true;
  Child child(kCli, {"set", path, "0", "abcdefgh.jam"}, traced);
  std::string why = StartTracing(child.pid());
  for (int flush = 0; flush < 2 && why.empty(); ++flush) {
    why = StopAtNextSystemCall(child.pid(), SYS_fsync);
    if (why.empty())
      why = FailStoppedSystemCall(child.pid(), EIO);
  }
  if (!why.empty())
    GTEST_SKIP() << "can't make quorvel-cli's flushes fail: " << why;
  Detach(child.pid());
  const ChildResult run = child.Wait();
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(Contains(run.err, "QUORVEL: The file " + path +
                                    " may be damaged: the device reported an input/output error. "
                                    "The names weren't saved.\n"));
  EXPECT_FALSE(Contains(run.err, "saving again")) << "nothing is kept to save again";
  EXPECT_TRUE(Contains(run.err, "\n0 a.jam\n1 b\\c.jam\n"));
}

// A read lease, as file servers take them, would hold a save's open up for the kernel's lease-break
// time (45 s here) without a word: the file is in use by another program, so the save is refused
// at once and says so.
TEST_F(InterruptedSave, AReadLeaseOfAnotherProgramRefusesTheSaveAtOnce) {
  const std::string path = dir.Write("EX.DAT", kExample);
  const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // The lease holder hears of the break by SIGIO, which would end this test runner.
  const auto previous = std::signal(SIGIO, SIG_IGN);
  if (fcntl(holder, F_SETLEASE, F_RDLCK) != 0) {
    const int error = errno;
    close(holder);
    std::signal(SIGIO, previous);
    GTEST_SKIP() << "can't take a read lease here: " << std::strerror(error);
  }
  ChildOptions patient;
  patient.deadline = std::chrono::seconds(20);
  const ChildResult run = RunChild(kCli, {"set", path, "0", "abcdefgh.jam"}, patient);
  fcntl(holder, F_SETLEASE, F_UNLCK);
  close(holder);
  std::signal(SIGIO, previous);
  EXPECT_TRUE(ExitedWith(run, 1));
  EXPECT_TRUE(Contains(run.err, "is in use by another program"));
  EXPECT_TRUE(Holds(path, kExample));
}

}  // namespace
}  // namespace quorvel::testing
