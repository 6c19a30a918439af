// Every message quorvel-cli gives, cause by cause: the line it prints, exactly, and the problem
// code its JSON gives a script. A new message in another voice shows up here as a failing row.
#include <fcntl.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/example_track.h"
#include "support/failing_host_io.h"
#include "support/recorded_save.h"
#include "support/temp_dir.h"
#include "tests/cli/cli_run.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

// What the terminal's voice allows on standard error: one line per diagnostic, led by the
// program's name, in lower case after it and after each semicolon, without a closing stop.
void ExpectTerminalVoice(const std::string& err) {
  // regex_match has to cover the whole line, so the last class rejects a closing stop as well as
  // an empty text after the program's name.
  static const std::regex kLine(R"(quorvel-cli: [^\n]*[^.\n])");
  for (const std::string& line : Lines(err)) {
    EXPECT_TRUE(std::regex_match(line, kLine)) << line;
    // Only a capital straight after a semicolon and a blank is refused; host words after a colon,
    // as in "can't be opened: Permission denied", pass.
    EXPECT_FALSE(std::regex_search(line, std::regex("; [A-Z]"))) << line;
    // Fragments of the editor window's own texts, English and Italian; one of them on standard
    // error means that a text for a message box came through.
    for (const char* window :
         {"QUORVEL", "is't", "Errore", "Nome di file", "The file", "The string"})
      EXPECT_EQ(line.find(window), std::string::npos) << line;
  }
}

// One row of the table. make sets up the files and failures in the folder and host the test passes
// in, and the other fields hold what the run must then give.
struct Cause {
  // Becomes part of the test's name, with each character that isn't a letter or digit turned into
  // an underscore, so two labels must still differ after that.
  const char* label;
  // Makes the files of the case under `dir`, and chooses host failures; returns the arguments.
  std::function<std::vector<std::string>(TempDir& dir, FailingHostIo& io)> make;
  // In these rows 2 goes with messages that name no track file, about the arguments themselves,
  // and 1 with those that name one. A run that finished an interrupted save and then made its own
  // gives 0.
  int status;
  std::string err;  // with $P for the first file argument's path, $D/ for the folder and the
                    // separator the system puts after it
  std::string out;
};

// GoogleTest finds this through the namespace of Cause, so it has to stay beside the type;
// failures then show the label instead of the object's raw bytes.
void PrintTo(const Cause& cause, std::ostream* out) {
  *out << cause.label;
}

// Turns a row's expected text into the text for this run, whose folder isn't known when the table
// is written. Each occurrence is replaced, since a row may hold $P twice, as the one with the hint
// to run recover does.
std::string Filled(std::string text, const std::string& path, const std::string& folder) {
  for (const auto& [mark, value] : {std::pair{"$P"s, path}, std::pair{"$D/"s, folder}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      // Moves past the inserted value so that it isn't searched itself. With "$P: x" and the path
      // /t/M.DAT, the 2 bytes at 0 become 8 and the search goes on from 8; a path that held the
      // mark would otherwise be expanded without end.
      at += value.size();
    }
  }
  return text;
}

// Gives the lambdas below their return type, which can't be deduced from a bare braced list in a
// return statement.
std::vector<std::string> Args(std::initializer_list<std::string> words) {
  return words;
}

const std::string kLongName = std::string(40001, 'a') + ".jam";
// The second NUL after a.jam closes no name; it is the 1 byte that the refusal counts.
const std::string kStray = kBody + "a.jam\0\0b.jam\0"s + kTrailer;

// Building the table touches no disk: the files appear when a test calls its row's make. The table
// is static, so the reference returned stays valid after the call.
const std::vector<Cause>& Causes() {
  static const std::vector<Cause> causes = {
      {"missing file",
       [](TempDir& d, FailingHostIo&) {
         return Args({"list", d.Path("M.DAT")});
       },
       1, "quorvel-cli: $P: does not exist\n", ""},
      {"folder",
       [](TempDir& d, FailingHostIo&) {
         std::filesystem::create_directory(d.Path("F.DAT"));
         return Args({"list", d.Path("F.DAT")});
       },
       1, "quorvel-cli: $P: is not an ordinary file\n", ""},
#ifndef _WIN32  // Windows has no FIFOs
      {"FIFO",
       [](TempDir& d, FailingHostIo&) {
         mkfifo(d.Path("P.DAT").c_str(), 0644);
         return Args({"set", d.Path("P.DAT"), "0", "a.jam"});
       },
       1, "quorvel-cli: $P: is not an ordinary file\n", ""},
#endif
      {"not a track file",
       [](TempDir& d, FailingHostIo&) {
         return Args({"list", d.Write("T.DAT", "plain text")});
       },
       1, "quorvel-cli: $P: is not a track file\n", ""},
      {"path with blanks, as a shell passes it",
       [](TempDir& d, FailingHostIo&) {
         std::filesystem::create_directory(d.Path("My Games"));
         return Args({"list", d.Write("My Games/T.DAT", kExample)});
       },
       0, "", "a.jam\nb\\c.jam\n"},
      {"path with characters the window refuses",
       [](TempDir& d, FailingHostIo&) {
#ifdef _WIN32  // where * and ? can't be in a name
         return Args({"list", d.Write("a;b[c]=.DAT", kExample)});
#else
         return Args({"list", d.Write("a;b*[c]=?.DAT", kExample)});
#endif
       },
       0, "", "a.jam\nb\\c.jam\n"},
      {"missing path with a blank is quoted",
       [](TempDir& d, FailingHostIo&) {
         // The blank brings the quotes, so the path can be pasted into a shell as one word.
         return Args({"list", d.Path("My Games.DAT")});
       },
       1, "quorvel-cli: '$P': does not exist\n", ""},
      {"control byte and quote in a path",
       [](TempDir& d, FailingHostIo&) {
         // The quoted form closes and reopens around what single quotes can't show: the part up to
         // a comes first, then $'\x0a' for the newline, then 'b', \' and 'c'. The diagnostic stays
         // on one line although the path holds a line break.
         return Args({"list", d.Path("a\nb'c")});
       },
       1, "quorvel-cli: '$D/a'$'\\x0a''b'\\''c': does not exist\n", ""},
      {"access denied",
       [](TempDir& d, FailingHostIo& io) {
         io.Fail(HostCall::kOpen, 1, EACCES, 2);
         return Args({"list", d.Write("T.DAT", kExample)});
       },
       1, "quorvel-cli: $P: can't be opened: Permission denied\n", ""},
      {"I/O error while reading",
       [](TempDir& d, FailingHostIo& io) {
         io.Fail(HostCall::kPread, 1, EIO);
         return Args({"list", d.Write("T.DAT", kExample)});
       },
       1,
       "quorvel-cli: $P: was read only in part: 0 names were found before reading it failed: the "
       "device reported an input/output error\n",
       ""},
      {"read in part",
       [](TempDir& d, FailingHostIo&) {
         // The scan works back from the end, so it finds a.jam before it runs into the 40000 x's,
         // more than the 32767 bytes it may examine. The name found is still printed, though the
         // status is 1.
         return Args({"list", d.Write("T.DAT", std::string(40000, 'x') + "\0a.jam\0"s + kTrailer)});
       },
       1,
       "quorvel-cli: $P: was read only in part: 1 name was found before more than 32767 bytes "
       "would have to be examined\n",
       "a.jam\n"},
      {"interrupted save, only reported",
       [](TempDir& d, FailingHostIo&) {
         return Args(
             {"list",
              d.Write("T.DAT", RecordSave(kExample, {{0, "abcdefgh.jam"}}).WithWholeRecord())});
       },
       1,
       "quorvel-cli: $P: holds a save that was cut short, so its names aren't read; it was left "
       "as it is; to finish or undo it: quorvel-cli recover $P\n",
       ""},
      {"interrupted save, finished before set's own",
       [](TempDir& d, FailingHostIo&) {
         // The notice goes to standard error while the status is 0, since set's own save succeeded
         // too; text on that stream doesn't by itself mean failure.
         return Args(
             {"set",
              d.Write("T.DAT", RecordSave(kExample, {{0, "abcdefgh.jam"}}).WithWholeRecord()), "1",
              "b\\cdefgh.jam"});
       },
       0,
       "quorvel-cli: $P: a save of it was cut short; it has now been finished, so the file holds "
       "the names that save wrote\n",
       ""},
      {"disk full during a save",
       [](TempDir& d, FailingHostIo& io) {
         io.Fail(HostCall::kPwrite, 1, ENOSPC);
         return Args({"set", d.Write("T.DAT", kExample), "0", "abcdefgh.jam"});
       },
       1, "quorvel-cli: $P: can't be saved: No space left on device\n", ""},
      {"in use while saving",
       [](TempDir& d, FailingHostIo& io) {
         // The names could be read here and only the save is refused, which is why the message
         // speaks of saving.
         io.Fail(HostCall::kLock, 2, EAGAIN);
         return Args({"set", d.Write("T.DAT", kExample), "0", "abcdefgh.jam"});
       },
       1, "quorvel-cli: $P: is in use by another program; the names weren't saved\n", ""},
      {"bytes that are not names",
       [](TempDir& d, FailingHostIo&) {
         return Args({"set", d.Write("T.DAT", kStray), "0", "aa.jam"});
       },
       1,
       "quorvel-cli: $P: holds 1 byte that is not a name; saving removes or replaces it; pass "
       "--allow-rewrite to save all the same\n",
       ""},
      {"name against the rules",
       [](TempDir& d, FailingHostIo&) {
         return Args({"set", d.Write("T.DAT", kExample), "0", "a b.jam"});
       },
       1, "quorvel-cli: $P: 'a b.jam' does not obey the naming rules\n", ""},
      {"name too long to be a jam name",
       [](TempDir& d, FailingHostIo&) {
         return Args({"set", d.Write("T.DAT", kExample), "0", kLongName});
       },
       1, "quorvel-cli: $P: a name of 40005 bytes is too long to be a jam name\n", ""},
      {"long name against the rules, said by its length",
       [](TempDir& d, FailingHostIo&) {
         // 296 + 4 = 300 bytes: this name is described by its length, while the 255 bytes of the
         // next row, 251 + 4, are echoed whole.
         return Args({"set", d.Write("T.DAT", kExample), "0", std::string(296, 'a') + ".jam"});
       },
       1, "quorvel-cli: $P: a name of 300 bytes does not obey the naming rules\n", ""},
      {"longest name echoed",
       [](TempDir& d, FailingHostIo&) {
         return Args({"set", d.Write("T.DAT", kExample), "0", std::string(251, 'a') + ".jam"});
       },
       1, "quorvel-cli: $P: " + std::string(251, 'a') + ".jam does not obey the naming rules\n",
       ""},
      {"names shorter",
       [](TempDir& d, FailingHostIo&) {
         // From b\c.jam with 7 characters to b.jam with 5, so 2 shorter.
         return Args({"set", d.Write("T.DAT", kExample), "1", "b.jam"});
       },
       1, "quorvel-cli: $P: the names would be 2 characters shorter, so the file can't be saved\n",
       ""},
      {"no such index",
       [](TempDir& d, FailingHostIo&) {
         return Args({"set", d.Write("T.DAT", kExample), "2", "abcd.jam"});
       },
       1, "quorvel-cli: $P: has no name at index 2\n", ""},
      {"not an index",
       [](TempDir& d, FailingHostIo&) {
         return Args({"set", d.Write("T.DAT", kExample), "x", "abcd.jam"});
       },
       2, "quorvel-cli: x is not an index\n", ""},
      {"empty NEW",
       [](TempDir& d, FailingHostIo&) {
         // The empty name is shown as a pair of quotes; printed bare it would vanish from the
         // line.
         return Args({"rename", "a.jam", "", d.Write("T.DAT", kExample)});
       },
       2, "quorvel-cli: '' does not obey the naming rules; nothing was written\n", ""},
      {"NEW too long, said by its length",
       [](TempDir& d, FailingHostIo&) {
         return Args({"rename", "a.jam", kLongName, d.Write("T.DAT", kExample)});
       },
       2, "quorvel-cli: a name of 40005 bytes is too long to be a jam name; nothing was written\n",
       ""},
      {"jams not a folder",
       [](TempDir& d, FailingHostIo&) {
         // $P would stand for the same path here, since the jams folder is the first argument that
         // lies under the temporary folder.
         return Args({"check", "--jams", d.Path("none"), d.Write("T.DAT", kExample)});
       },
       2, "quorvel-cli: $D/none: is not a folder\n", ""},
      {"wrong arguments", [](TempDir&, FailingHostIo&) { return Args({"list"}); }, 2,
       "quorvel-cli: wrong arguments; see quorvel-cli --help\n", ""},
      {"recover of a missing file",
       [](TempDir& d, FailingHostIo&) {
         return Args({"recover", d.Path("M.DAT")});
       },
       1, "quorvel-cli: $P: does not exist\n", ""},
      {"recover of a folder",
       [](TempDir& d, FailingHostIo&) {
         std::filesystem::create_directory(d.Path("F.DAT"));
         return Args({"recover", d.Path("F.DAT")});
       },
       1, "quorvel-cli: $P: is not an ordinary file\n", ""},
      {"recover of what it can't repair",
       [](TempDir& d, FailingHostIo&) {
         return Args(
             {"recover",
              d.Write("T.DAT", RecordSave(kExample, {{0, "abcdefgh.jam"}}).WithWholeRecord() +
                                   std::string(4096, 'x'))});
       },
       1,
       "quorvel-cli: $P: ends in the record of a save that can't be finished or undone: bytes "
       "follow the record of that save; the file was left as it is\n",
       ""},
  };
  return causes;
}

class Messages : public ::testing::TestWithParam<Cause> {
 protected:
  TempDir dir;
  FailingHostIo io;
};

TEST_P(Messages, EachCauseGivesItsOneLine) {
  const Cause& cause = GetParam();
  // make has to run before the command, as it both writes the files and arms the host failures
  // that the run then meets.
  const std::vector<std::string> args = cause.make(dir, io);
  std::string path;
  // Looks past the command's name for the first argument inside the temporary folder, which is
  // what $P stands for. path stays empty when there is none, as with "list" alone.
  for (std::size_t i = 1; i < args.size() && path.empty(); ++i) {
    if (args[i].starts_with(dir.Path("")))
      path = args[i];
  }
  const CliRun run = RunCliOn(args, &io);
  EXPECT_EQ(run.status, cause.status);
  EXPECT_EQ(run.err, Filled(cause.err, path, dir.Path("")));
  EXPECT_EQ(run.out, cause.out);
  ExpectTerminalVoice(run.err);
}

INSTANTIATE_TEST_SUITE_P(Cli, Messages, ::testing::ValuesIn(Causes()),
                         [](const ::testing::TestParamInfo<Cause>& row) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names.
                           std::string name;
                           for (const char c : std::string(row.param.label))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The problem codes a script reads from --json, cause by cause, in check's report and list's
// line alike; the words beside them are the same as the text report's.
TEST(ProblemCodes, EachCauseHasItsOwnCode) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("F.DAT"));
  const std::string huge = dir.Path("HUGE.DAT");
  WriteBytes(huge, "");
  // 2^31 + 4 = 2147483652 bytes, 5 more than the 2147483647 that a signed 32-bit length can hold.
  // The file has to exist before it can be resized, hence the empty write.
  std::filesystem::resize_file(huge, (std::uintmax_t{1} << 31) + 4);
  struct Row {
    std::string path;
    std::string problem;
  };
  const std::vector<Row> rows = {
      {dir.Path("M.DAT"), "not found"},
      {dir.Path("F.DAT"), "not an ordinary file"},
      {huge, "too large"},
      {dir.Write("T.DAT", "plain text"), "not a track file"},
      {dir.Write("P.DAT", std::string(40000, 'x') + "\0a.jam\0"s + kTrailer), "read in part"},
      {dir.Write("I.DAT", RecordSave(kExample, {{0, "abcdefgh.jam"}}).WithWholeRecord()),
       "interrupted save"},
      {dir.Write("S.DAT", kStray), "rewritten by a save"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const CliRun check = RunCliOn({"check", "--json", row.path});
    EXPECT_EQ(check.status, 1);
    const nlohmann::json report = nlohmann::json::parse(check.out);
    EXPECT_EQ(report["problem"], row.problem);
    const CliRun text = RunCliOn({"check", row.path});
    EXPECT_EQ(text.out, row.path + ": " + report["message"].get<std::string>() + "\n");
    // The stray byte is something a save would change, so only check's code is compared for it; in
    // the other rows the names can't be read, or not all of them.
    if (row.problem != "rewritten by a save") {
      const nlohmann::json line = nlohmann::json::parse(RunCliOn({"list", "--json", row.path}).out);
      EXPECT_EQ(line["problem"], row.problem);
    }
  }
  FailingHostIo io;
  const std::string track = dir.Write("E.DAT", kExample);
  for (const auto& [call, error, problem] :
       {std::tuple{HostCall::kPread, EIO, "I/O error"},
        std::tuple{HostCall::kLock, EAGAIN, "in use"},
        std::tuple{HostCall::kOpen, EACCES, "can't be read"}}) {
    // Clears the failure of the round before, so that each code has one cause.
    io.Heal();
    io.Fail(call, 1, error, 2);
    const CliRun check = RunCliOn({"check", "--json", track}, &io);
    EXPECT_EQ(nlohmann::json::parse(check.out)["problem"], problem) << check.out;
  }
}

}  // namespace
}  // namespace quorvel::testing
