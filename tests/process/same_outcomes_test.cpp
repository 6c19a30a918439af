// quorvel-cli built for Linux and for Windows (under Wine) against each other: the same commands on
// the same generated tracks give the same output, status and file bytes. script/test-windows runs
// it once both are built, naming the Windows build in QUORVEL_WINDOWS_CLI.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "process/child_process.h"
#include "support/recorded_save.h"
#include "support/temp_dir.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kLinuxCli = QUORVEL_CLI_PATH;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

std::string Track(std::size_t names, uint32_t seed, char separator = '\0') {
  return tools::MakeTrackBytes({.bodyBytes = 300 + seed,
                                .names = tools::MadeUpNames(names, seed),
                                .separator = separator,
                                .seed = seed});
}

// The files every case starts from, as bytes by name.
std::map<std::string, std::string> Tracks() {
  const std::string a = Track(12, 7);
  return {
      {"A.DAT", a},
      {"B.DAT", Track(40, 11, '\x1f')},
      {"caffè.DAT", Track(3, 5)},
      {"NOISE.DAT", std::string(700, '\x7f')},
      {"CUT.DAT", RecordSave(a, {{0, "abcdefgh.jam"}}).WithWholeRecord()},
      {"HALF.DAT", RecordSave(a, {{2, "zz.jam"}}).WithRecordCutShort()},
  };
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

// One folder per build, each with the same files and a jams folder; the output names the folder
// as "{dir}" so that the two compare.
class Build {
 public:
  explicit Build(std::vector<std::string> program) : program_(std::move(program)) {
    for (const auto& [name, bytes] : Tracks())
      dir_.Write(name, bytes);
    fs::create_directories(dir_.Path("jams") + "/Desert");
    WriteBytes(dir_.Path("jams") + "/Desert/CADEBO2.JAM", "jam");
  }

  Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> words(program_.begin() + 1, program_.end());
    for (const std::string& arg : args)
      words.push_back(Replaced(arg, "{dir}", Root()));
    ChildOptions options;
    options.deadline = std::chrono::seconds(120);
    const ChildResult run = RunChild(program_[0], words, options);
    Outcome outcome{run.exited ? run.exitCode : -1,
                    Replaced(WithoutCarriageReturns(run.out), Root(), "{dir}"),
                    Replaced(WithoutCarriageReturns(run.err), Root(), "{dir}"),
                    {}};
    for (const auto& [name, bytes] : Tracks())
      outcome.files[name] = ReadBytes(dir_.Path(name));
    return outcome;
  }

 private:
  std::string Root() const { return fs::path(dir_.Path("x")).parent_path().string(); }

  std::vector<std::string> program_;
  TempDir dir_;
};

struct Case {
  const char* label;
  std::vector<std::string> args;
};

class SameOutcomes : public ::testing::TestWithParam<Case> {};

TEST_P(SameOutcomes, OnLinuxAndOnWindows) {
  const std::string windowsCli = Environment("QUORVEL_WINDOWS_CLI");
  if (windowsCli.empty())
    GTEST_SKIP() << "QUORVEL_WINDOWS_CLI names no Windows build: script/test-windows runs this";
  const std::string wine =
      Environment("QUORVEL_WINE").empty() ? "/usr/lib/wine/wine64" : Environment("QUORVEL_WINE");
  Build linux({kLinuxCli});
  Build windows({wine, windowsCli});
  const Outcome expected = linux.Run(GetParam().args);
  const Outcome got = windows.Run(GetParam().args);
  EXPECT_EQ(got.status, expected.status);
  EXPECT_EQ(got.out, expected.out);
  EXPECT_EQ(got.err, expected.err);
  for (const auto& [name, bytes] : expected.files)
    EXPECT_TRUE(got.files.at(name) == bytes) << name << " differs";
  EXPECT_NE(expected.status, -1) << expected.err;
}

const std::string kA = "{dir}/A.DAT";
const std::string kB = "{dir}/B.DAT";
const std::string kCaffe = "{dir}/caffè.DAT";
const std::string kNoise = "{dir}/NOISE.DAT";
const std::string kCut = "{dir}/CUT.DAT";
const std::string kHalf = "{dir}/HALF.DAT";
const std::string kFirstOfA = tools::MadeUpNames(12, 7)[0];

INSTANTIATE_TEST_SUITE_P(
    Commands, SameOutcomes,
    ::testing::Values(Case{"List", {"list", kA, kB, kCaffe, kNoise}},
                      Case{"ListJson", {"list", "--json", kA, kB, kCaffe, kNoise, kCut, kHalf}},
                      Case{"Set", {"set", kA, "0", "desert\\dunes.jam", "3", "x.jam"}},
                      Case{"SetRefusesABadName", {"set", kA, "1", "no name.jam"}},
                      Case{"SetOnAnInterruptedSave", {"set", kCut, "4", "reef.jam"}},
                      Case{"SetANonAsciiFile", {"set", kCaffe, "1", "coast\\reef.jam"}},
                      Case{"Rename", {"rename", kFirstOfA, "alps\\snow.jam", kA, kB, kCut}},
                      Case{"RenameDryRunJson",
                           {"rename", "--dry-run", "--json", kFirstOfA, "x.jam", kA, kB}},
                      Case{"Check", {"check", kA, kB, kNoise, kCut}},
                      Case{"CheckJams", {"check", "--jams", "{dir}/jams", kA, kCaffe}},
                      Case{"CheckJamsJson", {"check", "--json", "--jams", "{dir}/jams", kB}},
                      Case{"Recover", {"recover", kCut, kHalf, kA}}, Case{"Usage", {"set", kA}}),
    [](const auto& row) { return std::string(row.param.label); });

// Ctrl+C reaches a program under Wine as SIGINT, which Wine turns into a console control event.
// Whenever it comes, the file is whole, the old one or the saved one, and the program ends without
// hanging; a Ctrl+C the hold-back handled ends it with the status Windows gives (0xC000013A, of
// which a Linux parent sees the low byte). One that comes while Wine itself starts the program
// meets Wine's handler, which ends it with 0, or, earlier still, none: the signal ends Wine.
TEST(CtrlC, DuringASaveLeavesTheFileWhole) {
  const std::string windowsCli = Environment("QUORVEL_WINDOWS_CLI");
  if (windowsCli.empty())
    GTEST_SKIP() << "QUORVEL_WINDOWS_CLI names no Windows build: script/test-windows runs this";
  const std::string wine =
      Environment("QUORVEL_WINE").empty() ? "/usr/lib/wine/wine64" : Environment("QUORVEL_WINE");
  constexpr int kControlCExit = 0x3A;
  const std::string original = tools::MakeTrackBytes(
      {.bodyBytes = 20 << 20, .names = tools::MadeUpNames(500, 3), .seed = 3});
  TempDir dir;
  const std::string path = dir.Write("BIG.DAT", original);
  const std::vector<std::string> set = {"set", path, "0", "abcdefgh\\abcdefgh.jam"};
  ASSERT_EQ(RunChild(kLinuxCli, set).exitCode, 0);
  const std::string saved = ReadBytes(path);
  std::vector<std::string> onWindows = {windowsCli};
  onWindows.insert(onWindows.end(), set.begin(), set.end());
  ChildOptions options;
  options.deadline = std::chrono::seconds(30);
  // Ctrl+C at points spread over a whole run, timed here: Wine starts slower on a busy machine.
  WriteBytes(path, original);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunChild(wine, onWindows, options).exitCode, 0);
  const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  int handled = 0;
  for (int tenths = 3; tenths <= 9; ++tenths) {
    const auto delay = whole * tenths / 10;
    WriteBytes(path, original);
    Child child(wine, onWindows, options);
    std::this_thread::sleep_for(delay);
    const ChildResult run = child.Kill(SIGINT);
    const std::string now = ReadBytes(path);
    EXPECT_TRUE(now == original || now == saved) << "after " << delay.count() << " ms";
    const bool endedByWine = run.exited ? run.exitCode == 0 : run.signal == SIGINT;
    EXPECT_TRUE(!run.timedOut && (endedByWine || (run.exited && run.exitCode == kControlCExit)))
        << "after " << delay.count() << " ms: " << Describe(run);
    handled += run.exited && run.exitCode == kControlCExit ? 1 : 0;
  }
  // Wine's timing decides how many landed while the program ran; none would test nothing.
  if (handled == 0)
    GTEST_SKIP() << "no Ctrl+C reached the program while it ran, only Wine as it started";
}

}  // namespace
}  // namespace quorvel::testing
