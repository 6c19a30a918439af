#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/example_track.h"
#include "support/temp_dir.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  std::string Track(const std::string& bytes, const std::string& name = "TRACK.DAT") {
    return dir.Write(name, bytes);
  }
  static CliRun Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err);
    return {status, out.str(), err.str()};
  }
  TempDir dir;
};

TEST_F(CliTest, ListPrintsTheNamesInFileOrder) {
  const CliRun run = Cli({"list", Track(kExample)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "a.jam\nb\\c.jam\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, JsonReportsEveryFileWithItsOutcome) {
  const std::string track = Track(kExample);
  const std::string other = Track("\0x.jam"s, "OTHER.DAT");
  const CliRun run = Cli({"list", "--json", track, other});
  EXPECT_EQ(run.status, 1) << "a file that is not a track file is reported";
  EXPECT_EQ(run.err, "QUORVEL: The file " + other + " is't a track file.\n");

  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::json> files;
  while (std::getline(lines, line))
    files.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], nlohmann::json::parse(R"({"path": ")" + track + R"(", "outcome": "ok",
      "names": ["a.jam", "b\\c.jam"], "firstNamePos": 10, "separator": 0,
      "trailer": [1, 2, 3, 4], "length": 27})"));
  EXPECT_EQ(files[1]["outcome"], "not a track file");
  EXPECT_EQ(files[1]["names"], nlohmann::json({"x.jam"})) << "names found before the scan gave up";
  EXPECT_EQ(files[1]["separator"], 'x');
}

TEST_F(CliTest, SetSavesAcceptedNamesAsSaveTrackDoes) {
  const std::string path = Track(kExample);
  const CliRun run = Cli({"set", path, "0", "abcd.jam"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(path), kBody.substr(0, 8) + "\0abcd.jam\0b\\c.jam\0"s + kTrailer);
}

TEST_F(CliTest, SetWritesNothingUnlessEveryEditIsAcceptedAndTheNamesAreNotShorter) {
  const std::string path = Track(kExample);
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{"0", "abcd.jam", "1", "a b.jam"}, "QUORVEL: The string a b.jam is wrong.\n"},
      {{"0", "abcd.jam", "1", "b.jam", "0", "a.jam"},
       "The names would be 2 characters shorter, so the file can't be saved.\n"},
      {{"2", "abcd.jam"}, "The file " + path + " has no name at index 2.\n"},
  };
  for (const auto& [edits, message] : refusals) {
    std::vector<std::string> args = {"set", path};
    args.insert(args.end(), edits.begin(), edits.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(ReadBytes(path), kExample);
  }
}

TEST_F(CliTest, CheckPassesOnlyTracksThatASaveLeavesAsTheyAre) {
  const std::string clean = Track(kExample);
  EXPECT_EQ(Cli({"check", clean}).status, 0);

  const std::string doubled = Track(kBody + "a.jam\0\0b.jam\0"s + kTrailer, "DOUBLE.DAT");
  const CliRun run = Cli({"check", clean, doubled});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, doubled + ": would have its tail rewritten by a save without changes\n");
}

TEST_F(CliTest, WrongArgumentsAreAUsageError) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"list"},
                                               {"set", "F", "0"},
                                               {"set", "F", "x", "a.jam"},
                                               {"rename", "F"}}) {
    EXPECT_EQ(Cli(args).status, 2);
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Example:"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::testing
