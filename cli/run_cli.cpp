/*
 * Turns a command line into one call of a command function and returns that function's result as
 * the exit status. The help and version words count only when they stand alone; otherwise the
 * first word picks a branch, TakeOptions strips the options that lead the rest, and the branch
 * checks how many words remain before it hands them on. Words that fit no form end in the usage
 * message before a track file is touched. The overload without a HostIo supplies the system's one,
 * so a caller can pass another to reach the files through.
 */
#include "cli/commands.h"
#include "fileaccess/system_host_io.h"
#include "port/licence_notice.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace quorvel::cli {
namespace {

constexpr const char* kHelp = R"(usage: quorvel-cli COMMAND ARGUMENTS
       quorvel-cli --help | --version

Lists, checks and renames the jam names at the end of track files, as Quorvel Editor does.

  list [--json] FILE...
      Prints the names of each file in file order. With --json, one JSON object per file and
      line: path, outcome ("ok", "not a track file", "not opened", "in use", "too long",
      "read in part" or "interrupted save"), names, firstNamePos, separator and trailer (as numbers), and length.
  set [--allow-rewrite] FILE INDEX NEWNAME [INDEX NEWNAME]...
      Replaces the name at each INDEX (from 0) by NEWNAME and saves the file. Nothing is written
      unless every name obeys the naming rules and the names are not shorter in total. A save
      that would remove or replace bytes between the names that are not names is refused
      unless --allow-rewrite is given.
  rename [--dry-run] [--json] [--allow-rewrite] OLD NEW FILE...
      Replaces every name equal to OLD, in any case, by NEW in each FILE, and saves each file
      as set does. NEW must obey the naming rules, or nothing is written anywhere. Prints one
      line per file (renamed, unchanged or refused, and why), then how many of each; a refused
      file does not stop the others. With --dry-run, says what would happen and writes
      nothing; with --json, the same as JSON objects, one per line.
  check [--json] [--jams DIR] FILE...
      Succeeds when every file is a track file that a save without changes leaves as it is;
      prints one line for each file that is not. With --jams, also one line for each name that
      is not a file under DIR, its folders and name matched in any case.
  recover FILE...
      Finishes or undoes a save of each FILE that a kill or a power loss cut short, and says
      which; says "nothing to recover" for a file without one. set and rename do the same
      before they read a file; list and check only report it.
  --help, -h
      Prints this help.
  --version
      Prints the version of quorvel-cli.

Exit status: 0 success, 1 a file refused, not a track file or naming a missing jam, 2 a usage
error. Messages go to standard error; questions are answered Cancel. While a file is read or
saved, it is locked against other instances; a file in use by one is refused at once.

Examples:
  quorvel-cli set TRACK.DAT 0 'alps\snow1.jam' 2 desert.jam
  quorvel-cli rename 'desert\cadebo2.jam' 'desert\dunes2.jam' *.DAT
  quorvel-cli check --jams /games/jams *.DAT
)";

// Returns the status as well as printing, so that a branch can end with it in one statement.
int Usage(std::ostream& err) {
  err << "quorvel-cli: wrong arguments; see quorvel-cli --help\n";
  return kUsageError;
}

// Takes the options that lead `rest`, in any order, up to the first word that is none or "--".
// `valued` options take the word after them. Returns false for an option the command doesn't know.
bool TakeOptions(Arguments& rest, const std::set<std::string_view>& flags,
                 const std::set<std::string_view>& valued,
                 std::map<std::string_view, std::string_view>& taken) {
  // Counts the words used up. `rest` is cut only on success; after a false return it is unchanged,
  // though `taken` may already hold some options.
  std::size_t at = 0;
  while (at < rest.size() && std::string_view(rest[at]).starts_with("--")) {
    const std::string_view word = rest[at];
    // The "--" itself is dropped, so a file whose name looks like an option can follow: `--
    // --odd.dat` leaves `--odd.dat`.
    if (word == "--") {
      at += 1;
      break;
    }
    if (flags.contains(word)) {
      // Naming the key inserts it with an empty value; for a flag only its presence is tested
      // later.
      taken[word];
      at += 1;
    } else if (valued.contains(word) && at + 1 < rest.size()) {
      // The next word is the value even if it starts with "--", and a repeated option keeps the
      // last value. With no word after it, the option is refused below.
      taken[word] = rest[at + 1];
      at += 2;
    } else {
      return false;
    }
  }
  rest = rest.subspan(at);
  return true;
}

std::vector<std::string> Copies(Arguments words) {
  return {words.begin(), words.end()};
}

}  // namespace

int RunCli(Arguments args, std::ostream& out, std::ostream& err) {
  SystemHostIo io;
  return RunCli(args, out, err, io);
}

int RunCli(Arguments args, std::ostream& out, std::ostream& err, HostIo& io) {
  // Stays empty unless there is exactly one word, so `--help list` is not a request for help: it
  // goes on as an unknown command and ends in the usage message.
  const std::string_view only = args.size() == 1 ? args[0] : "";
  if (only == "--help" || only == "-h") {
    out << kHelp;
    return kSuccess;
  }
  if (only == "--version") {
    out << "quorvel-cli " QUORVEL_VERSION "\n" << kLicenceNotice;
    return kSuccess;
  }
  // Has to come before args[0] and subspan(1), which are undefined on an empty span.
  if (args.empty())
    return Usage(err);
  const std::string_view command = args[0];
  Arguments rest = args.subspan(1);
  std::map<std::string_view, std::string_view> options;
  if (command == "list") {
    if (!TakeOptions(rest, {"--json"}, {}, options) || rest.empty())
      return Usage(err);
    return ListNames(rest, options.contains("--json"), out, err, io);
  }
  if (command == "set") {
    // FILE plus whole pairs is an odd count of at least 3: `T.DAT 0 a.jam` has 3 words and passes,
    // `T.DAT 0 a.jam 2` has 4 and is refused. SetNames relies on this when it reads the pairs.
    if (!TakeOptions(rest, {"--allow-rewrite"}, {}, options) || rest.size() < 3 ||
        rest.size() % 2 == 0) {
      return Usage(err);
    }
    return SetNames(std::string(rest[0]), Copies(rest.subspan(1)),
                    options.contains("--allow-rewrite"), out, err, io);
  }
  if (command == "rename") {
    if (!TakeOptions(rest, {"--dry-run", "--json", "--allow-rewrite"}, {}, options) ||
        rest.size() < 3) {
      return Usage(err);
    }
    // Filled by position: the last three are all bools, so swapping two of them, or reordering the
    // fields of RenameRequest, would still compile and change what the options do.
    RenameRequest request{std::string(rest[0]),       std::string(rest[1]),
                          Copies(rest.subspan(2)),    options.contains("--dry-run"),
                          options.contains("--json"), options.contains("--allow-rewrite")};
    return RenameJam(request, out, err, io);
  }
  if (command == "check") {
    if (!TakeOptions(rest, {"--json"}, {"--jams"}, options) || rest.empty())
      return Usage(err);
    std::optional<std::string> jams;
    // Without the option `jams` stays empty, which tells CheckTracks apart from a folder that was
    // given.
    if (const auto found = options.find("--jams"); found != options.end()) {
      std::error_code error;
      // The overload with an error code returns false instead of throwing, so a missing or
      // unreachable path is reported as a usage error like an ordinary file. It asks the file
      // system directly, not through `io`.
      if (!std::filesystem::is_directory(found->second, error)) {
        err << "quorvel-cli: " << found->second << " is not a folder\n";
        return kUsageError;
      }
      jams = found->second;
    }
    return CheckTracks(Copies(rest), jams, options.contains("--json"), out, err, io);
  }
  if (command == "recover") {
    // No options are known here, but the call still drops a leading "--" and refuses any other
    // word that starts so.
    if (!TakeOptions(rest, {}, {}, options) || rest.empty())
      return Usage(err);
    return RecoverSaves(Copies(rest), out, err, io);
  }
  return Usage(err);
}

}  // namespace quorvel::cli
