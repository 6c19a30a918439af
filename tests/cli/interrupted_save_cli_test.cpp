// A file left mid-save by a kill: the commands that never write report it and name the command
// that mends it; recover mends it; set mends it before its own save.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "support/example_track.h"
#include "support/recorded_save.h"
#include "support/temp_dir.h"
#include "tests/cli/cli_run.h"

namespace quorvel::testing {
namespace {

// Each test gets a fresh folder and its own recorded save of the example, in which the name at
// index 0, a.jam, becomes abcdefgh.jam. The tests put that save on disk whole or cut short, run
// the command line on it, and compare the exit status, both output streams and the bytes left
// behind.
class InterruptedSaveCli : public ::testing::Test {
 protected:
  static CliRun Cli(const std::vector<std::string>& args) { return RunCliOn(args); }

  TempDir dir;
  const RecordedSave save_ = RecordSave(kExample, {{0, "abcdefgh.jam"}});
};

TEST_F(InterruptedSaveCli, ListAndCheckReportItNameRecoverAndWriteNothing) {
  const std::string clean = dir.Write("CLEAN.DAT", kExample);
  const std::string cut = dir.Write("CUT.DAT", save_.WithWholeRecord());
  const std::string hint = "to finish or undo it: quorvel-cli recover " + cut + "\n";

  // The file left mid-save comes first: the worst status wins, whatever follows.
  const CliRun list = Cli({"list", cut, clean});
  EXPECT_EQ(list.status, 1);
  // The cut file keeps its heading with nothing under it, so the output shows that it was reached
  // and gave no names; its diagnostic goes to standard error alone.
  EXPECT_EQ(list.out, cut + ":\n" + clean + ":\na.jam\nb\\c.jam\n");
  EXPECT_EQ(list.err, "quorvel-cli: " + cut +
                          ": holds a save that was cut short, so its names aren't read; it was "
                          "left as it is; " +
                          hint);

  const CliRun json = Cli({"list", "--json", cut});
  EXPECT_NE(json.out.find("\"outcome\":\"interrupted save\""), std::string::npos) << json.out;

  const CliRun check = Cli({"check", cut, clean});
  EXPECT_EQ(check.status, 1);
  // check prints the same sentence on standard output, without the program's name in front.
  EXPECT_EQ(check.out, cut +
                           ": holds a save that was cut short, so its names aren't read; it was "
                           "left as it is; " +
                           hint);
  EXPECT_EQ(check.err, "") << "check's report is its output";
  // One comparison at the end covers all three runs above: had one of them finished or undone the
  // save, the bytes would differ.
  EXPECT_EQ(ReadBytes(cut), save_.WithWholeRecord());
}

TEST_F(InterruptedSaveCli, RecoverFinishesUndoesOrSaysThereIsNothing) {
  const std::string whole = dir.Write("WHOLE.DAT", save_.WithWholeRecord());
  const std::string cut = dir.Write("CUT.DAT", save_.WithRecordCutShort());
  const std::string clean = dir.Write("CLEAN.DAT", kExample);
  // One run deals with all three: a whole record lets the save be finished, a record cut short
  // lets it be undone, and a file with neither still counts as success, hence status 0.
  const CliRun run = Cli({"recover", whole, cut, clean});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, whole +
                         ": a save of it was cut short; it has now been finished, so the file "
                         "holds the names that save wrote\n" +
                         cut +
                         ": a save of it was cut short before it changed any name; it has been "
                         "undone, so the file is as it was before\n" +
                         clean + ": nothing to recover\n");
  EXPECT_EQ(ReadBytes(whole), kExampleRenamed);
  EXPECT_EQ(ReadBytes(cut), kExample);
  EXPECT_EQ(ReadBytes(clean), kExample);
}

TEST_F(InterruptedSaveCli, RecoverRefusesWhatItCantRepairAndLeavesIt) {
  const std::string after = save_.WithWholeRecord() + std::string(4096, 'x');
  const std::string followed = dir.Write("FOLLOWED.DAT", after);
  const std::string missing = dir.Path("MISSING.DAT");
  const std::string clean = dir.Write("CLEAN.DAT", kExample);
  const CliRun run = Cli({"recover", followed, missing, clean});
  // The failures of the first two files don't stop the run: the third is still examined, yet the
  // status stays 1.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, clean + ": nothing to recover\n");
  EXPECT_EQ(run.err, "quorvel-cli: " + followed +
                         ": holds a save that was cut short and can't be finished or undone: bytes "
                         "follow the record of that save; the file was left as it is\n"
                         "quorvel-cli: " +
                         missing + ": does not exist\n");
  EXPECT_EQ(ReadBytes(followed), after);
}

TEST_F(InterruptedSaveCli, SetFinishesTheSaveLeftMidWayBeforeItsOwn) {
  const std::string path = dir.Write("TRACK.DAT", save_.WithWholeRecord());
  const CliRun run = Cli({"set", path, "1", "b\\cdefgh.jam"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("it has now been finished"), std::string::npos) << run.err;
  // The name at index 0 comes from the finished save and the one at index 1 from set; undoing the
  // old save would have left a.jam first. Each name takes 12 bytes plus its NUL, 13 + 13 = 26, and
  // the explicit length keeps std::string from ending at the first NUL.
  EXPECT_EQ(ReadBytes(path), kBody + std::string("abcdefgh.jam\0b\\cdefgh.jam\0", 26) + kTrailer);
}

TEST_F(InterruptedSaveCli, CheckSaysPlainlyWhatAFileEndingInZerosMayBe) {
  std::string zeros = kExample;
  // Resizing keeps the example's bytes in front and fills the rest, up to 8192 bytes, with zeros.
  zeros.resize(8192, '\0');
  const std::string path = dir.Write("ZEROS.DAT", zeros);
  const CliRun run = Cli({"check", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.out.find("ends in a page of zero bytes, as a crash during a save leaves a file on a "
                   "file system that may keep a file's new length without its data"),
      std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace quorvel::testing
