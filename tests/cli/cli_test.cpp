/*
 * Runs the command line inside the test process on real files in a temporary folder, then compares
 * exit status, both output streams and the bytes left on disk. A test writes a track, hands its
 * path to a command through the fixture, and parses the output or reads the file back. Status 0
 * means success, 1 a file that was reported or an edit that was refused, 2 arguments that can't be
 * used. Where an error message is checked it is compared word for word, so rewording one means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/example_track.h"
#include "support/temp_dir.h"
#include "tests/cli/cli_run.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

class CliTest : public ::testing::Test {
 protected:
  // Two tracks in one test need different names, since the default would give both the same path.
  std::string Track(const std::string& bytes, const std::string& name = "TRACK.DAT") {
    return dir.Write(name, bytes);
  }
  // No host is passed, so the commands run on the real one.
  static CliRun Cli(const std::vector<std::string>& args) { return RunCliOn(args); }
  // GoogleTest builds a new fixture for each test, so no test sees another's files.
  TempDir dir;
};

TEST_F(CliTest, ListPrintsTheNamesInFileOrder) {
  // A lone file is listed without the "path:" line that heads each file when several are given.
  const CliRun run = Cli({"list", Track(kExample)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "a.jam\nb\\c.jam\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, JsonReportsEveryFileWithItsOutcome) {
  const std::string track = Track(kExample);
  // Quotes and backslashes, one after another, must come out escaped.
  const std::string other = Track("\0\"\\\"x.jam"s, "OTHER.DAT");
  const CliRun run = Cli({"list", "--json", track, other});
  EXPECT_EQ(run.status, 1) << "a file that is not a track file is reported";
  EXPECT_EQ(run.err, "QUORVEL: The file " + other + " is't a track file.\n");

  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::json> files;
  // Each file is one JSON object on its own line; a malformed line makes the parser throw and
  // fails the test.
  while (std::getline(lines, line))
    files.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(files.size(), 2u);
  // The length adds up as 8 body bytes, 1 leading separator, 6 for a.jam and 8 for b\c.jam with
  // their separators, and 4 trailer bytes: 27. Positions count from 1, so the first name, after 9
  // bytes, is at 10.
  EXPECT_EQ(files[0], nlohmann::json::parse(R"({"path": )" + nlohmann::json(track).dump() +
                                            R"(, "outcome": "ok",
      "names": ["a.jam", "b\\c.jam"], "firstNamePos": 10, "separator": 0,
      "trailer": [1, 2, 3, 4], "length": 27})"));
  EXPECT_EQ(files[1]["outcome"], "not a track file");
  EXPECT_EQ(files[1]["names"], nlohmann::json({"\"\\\"x.jam"}))
      << "names found before the scan gave up";
  // The JSON library stores a char as an integer, so this compares with the number 120, not with a
  // string.
  EXPECT_EQ(files[1]["separator"], 'x');
}

TEST_F(CliTest, JsonPathsAreEscapedAndWhatIsNotUtf8IsReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows forbids quotes in names and names that are not Unicode";
#endif
  const std::string track = Track(kExample, "q\"\\\xff.DAT");
  const CliRun run = Cli({"list", "--json", track});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto file = nlohmann::json::parse(run.out);
  // The 5 bytes cut off are the lone 0xFF and ".DAT"; the replacement character U+FFFD takes three
  // bytes in UTF-8.
  EXPECT_EQ(file["path"], track.substr(0, track.size() - 5) + "\xEF\xBF\xBD.DAT");
  EXPECT_EQ(file["outcome"], "ok");
}

TEST_F(CliTest, SetSavesAcceptedNamesAsSaveTrackDoes) {
  const std::string path = Track(kExample);
  const CliRun run = Cli({"set", path, "0", "abcd.jam"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The s suffix keeps the zero bytes, at the first of which a plain literal would end. The name
  // grows by 3 bytes, so the trailer moves back by 3 but keeps its content.
  EXPECT_EQ(ReadBytes(path), kBody.substr(0, 8) + "\0abcd.jam\0b\\c.jam\0"s + kTrailer);
}

TEST_F(CliTest, SetWritesNothingUnlessEveryEditIsAcceptedAndTheNamesAreNotShorter) {
  const std::string path = Track(kExample);
  // Lengths are judged on the names as the last edit leaves them: in the second row they total 5 +
  // 5 = 10 against 5 + 7 = 12 before, although index 0 was longer for a while. In the first row a
  // good edit is dropped along with the bad one. Indexes start at 0, so two names make 2 the first
  // invalid one.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{"0", "abcd.jam", "1", "a b.jam"}, "QUORVEL: The string a b.jam is wrong.\n"},
      {{"0", "abcd.jam", "1", "b.jam", "0", "a.jam"},
       "The names would be 2 characters shorter, so the file can't be saved.\n"},
      {{"1", "bc.jam"}, "The names would be 1 character shorter, so the file can't be saved.\n"},
      {{"2", "abcd.jam"}, "The file " + path + " has no name at index 2.\n"},
  };
  for (const auto& [edits, message] : refusals) {
    std::vector<std::string> args = {"set", path};
    args.insert(args.end(), edits.begin(), edits.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, message);
    // The rows share one file, so this also proves that the next row starts from the original
    // bytes.
    EXPECT_EQ(ReadBytes(path), kExample);
  }
}

TEST_F(CliTest, EveryFileThatIsNotListedInFullSaysWhy) {
  // The name stands behind 40000 bytes yet is still found within the 32767 limit, because the scan
  // works from the end of the file. The length reported below is 40000 + 1 + 6 + 4 = 40011.
  const std::string partial = Track(std::string(40000, 'x') + "\0a.jam\0"s + kTrailer, "LONG.DAT");
  const std::string missing = dir.Path("MISSING.DAT");
  const CliRun run = Cli({"list", partial, missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, partial + ":\na.jam\n" + missing + ":\n");
  EXPECT_EQ(run.err, "QUORVEL: The file " + partial +
                         " was read only in part: 1 name was found before more than 32767 bytes "
                         "would have to be examined.\nQUORVEL: The file " +
                         missing + " does not exist.\n");
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing file is never created";

  const CliRun json = Cli({"list", "--json", partial});
  EXPECT_EQ(nlohmann::json::parse(json.out)["outcome"], "read in part");
  EXPECT_EQ(nlohmann::json::parse(json.out)["length"], 40011);
}

TEST_F(CliTest, SetRemovesBytesThatAreNotNamesOnlyWhenAllowed) {
  // The second zero byte in a row is the 1 byte that is not a name.
  const std::string original = kBody + "a.jam\0\0b.jam\0"s + kTrailer;
  const std::string path = Track(original);
  const CliRun refused = Cli({"set", path, "0", "aa.jam"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "QUORVEL: The file " + path +
                             " holds 1 byte that is not a name. Saving removes or replaces it. "
                             "Save anyway?\nquorvel-cli: answered Cancel; pass --allow-rewrite to "
                             "save all the same.\n");
  EXPECT_EQ(ReadBytes(path), original);

  const CliRun allowed = Cli({"set", "--allow-rewrite", path, "0", "aa.jam"});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  // The longer name uses up the byte that the doubled separator gives back, so the file keeps its
  // length.
  EXPECT_EQ(ReadBytes(path), kBody + "aa.jam\0b.jam\0"s + kTrailer);
}

TEST_F(CliTest, CheckPassesOnlyTracksThatASaveLeavesAsTheyAre) {
  const std::string clean = Track(kExample);
  EXPECT_EQ(Cli({"check", clean}).status, 0);

  const std::string doubled = Track(kBody + "a.jam\0\0b.jam\0"s + kTrailer, "DOUBLE.DAT");
  // Only the doubled track is printed; a track that passes adds no line.
  const CliRun run = Cli({"check", clean, doubled});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, doubled + ": would have its tail rewritten by a save without changes\n");
}

// Over many files the exit status is the worst of them, wherever the failing file stands.
TEST_F(CliTest, AFileThatFailsFirstStillSetsTheStatus) {
  const std::string bad = Track("\0\"x.jam"s, "BAD.DAT");
  const std::string good = Track(kExample);
  // The first element spells out its type because the loop can't deduce one from the bare braced
  // lists.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list"}, {"list", "--json"}, {"check"}, {"check", "--json"}}) {
    std::vector<std::string> args = command;
    args.insert(args.end(), {bad, good});
    EXPECT_EQ(Cli(args).status, 1) << command.back();
  }
}

TEST_F(CliTest, WrongArgumentsAreAUsageError) {
  // F need not exist: a missing file would give 1, so 2 shows that the arguments themselves were
  // rejected. The last row uses an option that check takes but list does not.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"list"},
                                               {"set", "F", "0"},
                                               {"set", "F", "x", "a.jam"},
                                               {"rename", "a.jam", "b.jam"},
                                               {"rename", "--bogus", "a.jam", "b.jam", "F"},
                                               {"check", "--jams"},
                                               {"list", "--jams", "F"}}) {
    EXPECT_EQ(Cli(args).status, 2);
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Examples:"), std::string::npos);
}

TEST_F(CliTest, VersionIsTheProjectVersion) {
  const CliRun run = Cli({"--version"});
  EXPECT_EQ(run.status, 0);
  // If there were no line break, npos + 1 would wrap to 0 and the empty text would fail the
  // comparison.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "quorvel-cli " QUORVEL_VERSION "\n");
  EXPECT_NE(run.out.find("GPL version 3 or later"), std::string::npos) << "and its licence";
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Cli({"--version", "list"}).status, 2) << "--version takes no arguments";
}

}  // namespace
}  // namespace quorvel::testing
