// The jobs across a folder of tracks: a jam renamed everywhere it is named, and the jams a set of
// tracks names that are missing from the game's folder. Real files in a temporary folder; the
// host is the real one, with a failure or another program's change put in where a row needs it.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/example_track.h"
#include "support/failing_host_io.h"
#include "support/held_lock.h"
#include "support/longest_tail.h"
#include "support/recorded_save.h"
#include "support/temp_dir.h"
#include "tests/cli/cli_run.h"
#include "tools/track_generator.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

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
  EXPECT_EQ(run.out,
            a + ": renamed 2 names\n" + b + ": unchanged\n" + c +
                ": renamed 1 name\nrenamed 2 files, 0 recovered, 1 unchanged, 0 refused\n");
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
  EXPECT_EQ(first["reason"], "the names would be 7 characters shorter, so the file can't be saved");
  EXPECT_EQ(first["problem"], "names shorter");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["outcome"], "unchanged");
  EXPECT_EQ(nlohmann::json::parse(lines[2]),
            nlohmann::json::parse(R"({"renamed":0,"recovered":0,"unchanged":1,"refused":1})"));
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
  EXPECT_NE(lines[2].find(readOnly + ": refused: can't be saved"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("was changed by another program"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], last + ": renamed 1 name");
  EXPECT_EQ(lines[5], "renamed 2 files, 0 recovered, 0 unchanged, 3 refused");
  EXPECT_EQ(run.err, "") << "each reason is said once, in its file's line";
  EXPECT_EQ(ReadBytes(first), Bytes(renamed));
  EXPECT_EQ(ReadBytes(held), Bytes(names));
  EXPECT_EQ(ReadBytes(readOnly), Bytes(names));
  EXPECT_EQ(ReadBytes(changed), theirs);
  EXPECT_EQ(ReadBytes(last), Bytes(renamed));
}

// A name that already is NEW byte for byte is left alone, and a file of nothing else is unchanged
// and not written at all; a name that differs from NEW only in case is renamed. Case is folded
// for A to Z and nothing else.
TEST_F(BatchTest, RenameWritesOnlyNamesThatDifferFromNew) {
  const std::vector<std::string> done = {"desert\\dunes22.jam", "alps\\snow.jam"};
  const std::string same = Track("SAME.DAT", done);
  const std::string cased = Track("CASED.DAT", {"Desert\\Dunes22.jam", "desert\\dunes22.jam"});
  const CliRun unchanged = Cli({"rename", "DESERT\\DUNES22.JAM", "desert\\dunes22.jam", same});
  EXPECT_EQ(unchanged.out,
            same + ": unchanged\nrenamed 0 files, 0 recovered, 1 unchanged, 0 refused\n");
  EXPECT_EQ(io.Count(HostCall::kPwrite) + io.Count(HostCall::kFtruncate), 0) << "nothing written";
  const CliRun run = Cli({"rename", "DESERT\\DUNES22.JAM", "desert\\dunes22.jam", same, cased});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, same + ": unchanged\n" + cased +
                         ": renamed 1 name\nrenamed 1 file, 0 recovered, 1 unchanged, 0 refused\n");
  EXPECT_EQ(ReadBytes(same), Bytes(done));
  EXPECT_EQ(ReadBytes(cased), Bytes({"desert\\dunes22.jam", "desert\\dunes22.jam"}));

  const std::string edges = Track("EDGES.DAT", {"az.jam", "@[.jam", "`{.jam"});
  const CliRun folded = Cli({"rename", "--json", "AZ.JAM", "ok.jam", edges});
  EXPECT_EQ(nlohmann::json::parse(Lines(folded.out)[0])["names"], 1);
  const CliRun notFolded = Cli({"rename", "--json", "`{.jam", "no.jam", edges});
  EXPECT_EQ(nlohmann::json::parse(Lines(notFolded.out)[0])["names"], 1)
      << "@ and [ are not the capitals of ` and {";
  EXPECT_EQ(ReadBytes(edges), Bytes({"ok.jam", "@[.jam", "no.jam"}));
}

// A save cut short that rename finished or undid wrote the file: its line and the counts say so,
// whether or not a name was then renamed.
TEST_F(BatchTest, RenameReportsTheSavesItFinishedOrUndid) {
  const RecordedSave save = RecordSave(kExample, {{0, "abcdefgh.jam"}});
  const std::string finished = dir.Write("F.DAT", save.WithWholeRecord());
  const std::string undone = dir.Write("U.DAT", save.WithRecordCutShort());
  const CliRun run = Cli({"rename", "b\\c.jam", "b\\cd.jam", finished, undone});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, finished + ": renamed 1 name after a save cut short was finished\n" + undone +
                         ": renamed 1 name after a save cut short was undone\n"
                         "renamed 2 files, 0 recovered, 0 unchanged, 0 refused\n");
  EXPECT_EQ(ReadBytes(finished), kBody + "abcdefgh.jam\0b\\cd.jam\0"s + kTrailer);

  const std::string onlyMended = dir.Write("M.DAT", save.WithWholeRecord());
  const CliRun json = Cli({"rename", "--json", "x.jam", "y.jam", onlyMended});
  EXPECT_EQ(json.status, 0) << json.err;
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 2u) << json.out;
  EXPECT_EQ(nlohmann::json::parse(lines[0]), (nlohmann::json{{"path", onlyMended},
                                                             {"outcome", "recovered"},
                                                             {"names", 0},
                                                             {"interruptedSave", "finished"}}));
  EXPECT_EQ(nlohmann::json::parse(lines[1]),
            nlohmann::json::parse(R"({"renamed":0,"recovered":1,"unchanged":0,"refused":0})"));
  EXPECT_EQ(ReadBytes(onlyMended), kExampleRenamed);
}

// A dry run refuses what the real run refuses, for the same reason, and writes nothing: a new
// tail past what a scan reads, a file that can't be written, a lock another program holds, bytes
// that are not names (unless --allow-rewrite), and a file holding a save cut short.
TEST_F(BatchTest, ADryRunForeseesTheRefusalsOfTheRealRun) {
  std::vector<std::string> names;
  const std::string longest = dir.Write("LONG.DAT", TrackExamining(32767, names));
  const std::string stray = dir.Write("STRAY.DAT", kBody + "a.jam\0\0b.jam\0"s + kTrailer);
  const std::string cut =
      dir.Write("CUT.DAT", RecordSave(kExample, {{0, "abcdefgh.jam"}}).WithWholeRecord());
  const std::string held = dir.Write("HELD.DAT", kExample);
  const std::string readOnly = dir.Write("RO.DAT", kExample);
  struct Row {
    std::string path;
    std::string oldName;
    std::string newName;
    std::string problem;
    bool allowRewrite = false;
  };
  const std::vector<Row> rows = {
      {longest, names[0], "a\\" + names[0], "save refused"},
      {stray, "a.jam", "aa.jam", "bytes that are not names"},
      {stray, "a.jam", "aa.jam", "", true},
      {cut, "a.jam", "abcdefgh.jam", "interrupted save"},
      {held, "a.jam", "abcdefgh.jam", "in use"},
      {readOnly, "a.jam", "abcdefgh.jam", "can't be written"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path + (row.allowRewrite ? " --allow-rewrite" : ""));
    const std::string before = ReadBytes(row.path);
    std::optional<HeldLock> other;
    if (row.path == held)
      other.emplace(held, F_RDLCK);
    std::vector<std::string> args = {"rename", "--json", "--dry-run"};
    if (row.allowRewrite)
      args.push_back("--allow-rewrite");
    args.insert(args.end(), {row.oldName, row.newName, row.path});
    // The read-only file: the dry run's open for writing, the second open, is refused.
    if (row.path == readOnly)
      io.Fail(HostCall::kOpen, 2, EROFS);
    const CliRun dry = Cli(args);
    io.Heal();
    EXPECT_EQ(ReadBytes(row.path), before) << "a dry run writes nothing";
    const nlohmann::json line = nlohmann::json::parse(Lines(dry.out).at(0));
    if (row.problem.empty()) {
      EXPECT_EQ(line["outcome"], "would rename") << dry.out;
      continue;
    }
    EXPECT_EQ(line["outcome"], "refused") << dry.out;
    EXPECT_EQ(line["problem"], row.problem) << dry.out;
    EXPECT_EQ(dry.status, 1);
    if (row.path == cut)
      continue;  // the real run finishes the save first
    args.erase(args.begin() + 2);
    if (row.path == readOnly)
      io.Fail(HostCall::kOpen, 2, EROFS);
    const CliRun real = Cli(args);
    io.Heal();
    EXPECT_EQ(nlohmann::json::parse(Lines(real.out).at(0))["problem"], row.problem) << real.out;
    EXPECT_EQ(ReadBytes(row.path), before);
  }
}

// "--" ends the options of every command: what follows is taken as it is, even a word that looks
// like an option.
TEST_F(BatchTest, DoubleDashEndsTheOptionsOfEveryCommand) {
  const std::string track = dir.Write("--json", kExample);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path(""));
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{before};
  EXPECT_EQ(Cli({"list", "--", "--json"}).out, "a.jam\nb\\c.jam\n");
  EXPECT_EQ(Cli({"check", "--", "--json"}).status, 0);
  EXPECT_EQ(Cli({"recover", "--", "--json"}).out, "--json: nothing to recover\n");
  EXPECT_EQ(Cli({"rename", "--dry-run", "--", "a.jam", "ab.jam", "--json"}).out,
            "--json: would rename 1 name\nwould rename 1 file, 0 unchanged, 0 refused\n");
  EXPECT_EQ(Cli({"set", "--", "--json", "0", "abcd.jam"}).status, 0);
  EXPECT_EQ(ReadBytes(track), kBody + "abcd.jam\0b\\c.jam\0"s + kTrailer);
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
                                  R"(,"index":1,"name":"gone\\x.jam","problem":"missing jam",)"
                                  R"("message":)" +
                                  nlohmann::json("is not in " + jams).dump() + "}"));

  EXPECT_EQ(Cli({"check", "--jams", jams, b}).status, 0);
  EXPECT_EQ(Cli({"check", "--jams", jams, a, b}).status, 1) << "the worst file, not the last";
  EXPECT_EQ(Cli({"check", "--jams", dir.Path("nowhere"), b}).status, 2);
}

// The folder of jams is walked by what each folder is, not by the text of the path: a loop of
// symbolic links costs no more than the folders it passes (and leads nowhere a path too long to
// open), a link out of DIR is named as such, and where a folder and a file match a name ignoring
// case, the file is the jam.
TEST_F(BatchTest, CheckJamsWalksFoldersByWhatTheyAreAndStaysInside) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows holds no folder and file whose names differ only in case, and "
                  "mingw-w64's C++ library makes no symbolic links";
#endif
  namespace fs = std::filesystem;
  const std::string jams = dir.Path("jams");
  const std::string outside = dir.Path("outside");
  fs::create_directories(jams + "/Reef.jam");  // a folder; the file beside it is the jam
  fs::create_directories(outside);
  WriteBytes(jams + "/reef.JAM", "jam");
  WriteBytes(jams + "/x.jam", "jam");
  WriteBytes(outside + "/y.jam", "jam");
  fs::create_directory_symlink(jams, jams + "/loop");
  fs::create_directory_symlink(outside, jams + "/out");
  fs::create_symlink(outside + "/y.jam", jams + "/link.jam");
  std::string looped;
  for (int i = 0; i < 2000; ++i)
    looped += "LOOP\\";
  const std::string track =
      Track("A.DAT", {"reef.jam", looped + "x.jam", "out\\y.jam", "link.jam", "loop\\none.jam"});

  const CliRun run = Cli({"check", "--jams", jams, track});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, track + ": index 2: out\\y.jam leads out of " + jams +
                         " through a symbolic link\n" + track +
                         ": index 3: link.jam leads out of " + jams + " through a symbolic link\n" +
                         track + ": index 4: loop\\none.jam is not in " + jams + "\n");
  const CliRun json = Cli({"check", "--json", "--jams", jams, track});
  const std::vector<std::string> lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 3u) << json.out;
  EXPECT_EQ(nlohmann::json::parse(lines[0])["problem"], "jam outside folder");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["problem"], "missing jam");
}

}  // namespace
}  // namespace quorvel::testing
