// The jobs across a folder of tracks: a jam renamed everywhere it is named, and the jams a set of
// tracks names that are missing from the game's folder. Real files in a temporary folder; the
// host is the real one, with a failure or another program's change put in where a row needs it.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/failing_host_io.h"
#include "support/held_lock.h"
#include "support/temp_dir.h"
#include "tests/cli/cli_run.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

class BatchTest : public ::testing::Test {
 protected:
  CliRun Cli(const std::vector<std::string>& args) { return RunCliOn(args, &io); }

  // A track of these names, written as `file`; its bytes are what the oracle builds.
  std::string Track(const std::string& file, std::vector<std::string> names) {
    return dir.Write(file, Bytes(std::move(names)));
  }
  static std::string Bytes(std::vector<std::string> names) {
    tools::TrackSpec spec;
    spec.bodyBytes = 64;
    spec.names = std::move(names);
    return tools::MakeTrackBytes(spec);
  }

  TempDir dir;
  FailingHostIo io;
};

// Every name equal to OLD, in any case, becomes NEW; files without it are left alone; the bytes
// are those of the same names written by hand.
TEST_F(BatchTest, RenameReplacesTheJamInEveryFileThatNamesIt) {
  const std::string a =
      Track("A.DAT", {"desert\\cadebo2.jam", "alps\\snow.jam", "DESERT\\Cadebo2.jam"});
  const std::string b = Track("B.DAT", {"alps\\snow.jam"});
  const std::string c = Track("C.DAT", {"coast\\reef.jam", "desert\\cadebo2.jam"});

  const CliRun dry =
      Cli({"rename", "--dry-run", "desert\\cadebo2.jam", "desert\\dunes22.jam", a, b, c});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, a + ": would rename 2 names\n" + b + ": unchanged\n" + c +
                         ": would rename 1 name\nwould rename 2 files, 1 unchanged, 0 refused\n");
  EXPECT_EQ(ReadBytes(a), Bytes({"desert\\cadebo2.jam", "alps\\snow.jam", "DESERT\\Cadebo2.jam"}))
      << "a dry run writes nothing";

  const CliRun run = Cli({"rename", "desert\\cadebo2.jam", "desert\\dunes22.jam", a, b, c});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, a + ": renamed 2 names\n" + b + ": unchanged\n" + c +
                         ": renamed 1 name\nrenamed 2 files, 1 unchanged, 0 refused\n");
  EXPECT_EQ(ReadBytes(a), Bytes({"desert\\dunes22.jam", "alps\\snow.jam", "desert\\dunes22.jam"}));
  EXPECT_EQ(ReadBytes(b), Bytes({"alps\\snow.jam"}));
  EXPECT_EQ(ReadBytes(c), Bytes({"coast\\reef.jam", "desert\\dunes22.jam"}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT"}));
}

// A NEW that breaks the naming rules writes nothing anywhere; a rename that would make the
// names shorter is refused in that file alone, with the reason.
TEST_F(BatchTest, RenameRefusesABadNewNameEverywhereAndAShorterOneFileByFile) {
  const std::string a = Track("A.DAT", {"longname.jam"});
  const std::string b = Track("B.DAT", {"other.jam"});
  const CliRun bad = Cli({"rename", "longname.jam", "a b.jam", a, b});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("naming rules"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(ReadBytes(a), Bytes({"longname.jam"}));

  const CliRun shorter = Cli({"rename", "--json", "LONGNAME.JAM", "s.jam", a, b});
  EXPECT_EQ(shorter.status, 1);
  const std::vector<std::string> lines = Lines(shorter.out);
  ASSERT_EQ(lines.size(), 3u) << shorter.out;
  const nlohmann::json first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["outcome"], "refused");
  EXPECT_EQ(first["reason"],
            "The names would be 7 characters shorter, so the file can't be saved.");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["outcome"], "unchanged");
  EXPECT_EQ(nlohmann::json::parse(lines[2]),
            nlohmann::json::parse(R"({"renamed":0,"unchanged":1,"refused":1})"));
  EXPECT_EQ(ReadBytes(a), Bytes({"longname.jam"}));
}

// A rename that fails half-way through a list: one file another program holds, one that can't
// be written, one changed by another program between the scan and the save. Each is refused with
// its reason and left as it was (or as the other program left it); the others are renamed.
TEST_F(BatchTest, RenameGoesOnPastFilesItCannotSave) {
  const std::vector<std::string> names = {"a.jam", "x\\old.jam"};
  const std::vector<std::string> renamed = {"a.jam", "x\\new.jam"};
  const std::string first = Track("1.DAT", names);
  const std::string held = Track("2.DAT", names);
  const std::string readOnly = Track("3.DAT", names);
  const std::string changed = Track("4.DAT", names);
  const std::string last = Track("5.DAT", names);
  HeldLock other(held, F_WRLCK);
  ASSERT_EQ(other.why(), "");
  // Opens: 1.DAT scan and save (1, 2), 2.DAT scan (3, refused there), 3.DAT scan and save (4,
  // 5, refused write access, then 6 read-only), 4.DAT scan and save (7, 8).
  io.Fail(HostCall::kOpen, 5, EACCES);
  const std::string theirs = Bytes({"a.jam", "x\\old.jam", "theirs.jam"});
  io.Before(HostCall::kOpen, 8, [&] { WriteBytes(changed, theirs); });

  const CliRun run =
      Cli({"rename", "x\\old.jam", "x\\new.jam", first, held, readOnly, changed, last});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0], first + ": renamed 1 name");
  EXPECT_EQ(lines[1].rfind(held + ": refused: ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("in use by another program"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("refused: The file " + readOnly + " can't be saved"), std::string::npos)
      << lines[2];
  EXPECT_NE(lines[3].find("was changed by another program"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], last + ": renamed 1 name");
  EXPECT_EQ(lines[5], "renamed 2 files, 0 unchanged, 3 refused");
  EXPECT_EQ(ReadBytes(first), Bytes(renamed));
  EXPECT_EQ(ReadBytes(held), Bytes(names));
  EXPECT_EQ(ReadBytes(readOnly), Bytes(names));
  EXPECT_EQ(ReadBytes(changed), theirs);
  EXPECT_EQ(ReadBytes(last), Bytes(renamed));
}

// Each name is looked for under the game's folder, its folders and file name matched in any
// case; those that are not there are named with their file and index.
TEST_F(BatchTest, CheckJamsNamesEveryMissingJam) {
  namespace fs = std::filesystem;
  const std::string jams = dir.Path("jams");
  fs::create_directories(jams + "/Desert");
  fs::create_directories(jams + "/alps/snow.jam");  // a folder, not a jam
  WriteBytes(jams + "/Desert/CADEBO2.JAM", "jam");
  WriteBytes(jams + "/reef.jam", "jam");
  const std::string a = Track("A.DAT", {"desert\\cadebo2.jam", "reef.jam", "alps\\snow.jam"});
  const std::string b = Track("B.DAT", {"Reef.jam"});
  const std::string c = Track("C.DAT", {"desert\\dunes.jam", "gone\\x.jam"});

  const CliRun run = Cli({"check", "--jams", jams, a, b, c});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, a + ": index 2: alps\\snow.jam is not in " + jams + "\n" + c +
                         ": index 0: desert\\dunes.jam is not in " + jams + "\n" + c +
                         ": index 1: gone\\x.jam is not in " + jams + "\n");

  const CliRun json = Cli({"check", "--json", "--jams", jams, c});
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 2u) << json.out;
  EXPECT_EQ(nlohmann::json::parse(lines[1]),
            nlohmann::json::parse(R"({"path":)" + nlohmann::json(c).dump() +
                                  R"(,"index":1,"name":"gone\\x.jam","problem":"missing jam"})"));

  EXPECT_EQ(Cli({"check", "--jams", jams, b}).status, 0);
  EXPECT_EQ(Cli({"check", "--jams", jams, a, b}).status, 1) << "the worst file, not the last";
  EXPECT_EQ(Cli({"check", "--jams", dir.Path("nowhere"), b}).status, 2);
}

}  // namespace
}  // namespace quorvel::testing
