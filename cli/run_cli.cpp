#include "cli/commands.h"

namespace quorvel::cli {
namespace {

constexpr const char* kHelp = R"(usage: quorvel-cli COMMAND ARGUMENTS
       quorvel-cli --help | --version

Lists, checks and renames the jam names at the end of track files, as Quorvel Editor does.

  list [--json] FILE...
      Prints the names of each file in file order. With --json, one JSON object per file and
      line: path, outcome ("ok", "not a track file", "not opened", "in use", "too long" or
      "read in part"), names, firstNamePos, separator and trailer (as numbers), and length.
  set [--allow-rewrite] FILE INDEX NEWNAME [INDEX NEWNAME]...
      Replaces the name at each INDEX (from 0) by NEWNAME and saves the file. Nothing is written
      unless every name obeys the naming rules and the names are not shorter in total. A save
      that would remove or replace bytes between the names that are not names is refused
      unless --allow-rewrite is given.
  check FILE...
      Succeeds when every file is a track file that a save without changes leaves as it is;
      prints one line for each file that is not.
  --help, -h
      Prints this help.
  --version
      Prints the version of quorvel-cli.

Exit status: 0 success, 1 a file refused or not a track file, 2 a usage error.
Messages go to standard error; questions are answered Cancel. While a file is read or saved,
it is locked against other instances; a file in use by one is refused at once.

Example:
  quorvel-cli set TRACK.DAT 0 'alps\snow1.jam' 2 desert.jam
)";

int Usage(std::ostream& err) {
  err << "quorvel-cli: wrong arguments; see quorvel-cli --help\n";
  return kUsageError;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kHelp;
    return kSuccess;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "quorvel-cli " QUORVEL_VERSION "\n";
    return kSuccess;
  }
  if (args.empty())
    return Usage(err);
  const std::string& command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "list") {
    const bool json = !rest.empty() && rest[0] == "--json";
    if (json)
      rest.erase(rest.begin());
    return rest.empty() ? Usage(err) : ListNames(rest, json, out, err);
  }
  if (command == "set") {
    const bool allowRewrite = !rest.empty() && rest[0] == "--allow-rewrite";
    if (allowRewrite)
      rest.erase(rest.begin());
    if (rest.size() < 3 || rest.size() % 2 == 0)
      return Usage(err);
    return SetNames(rest[0], {rest.begin() + 1, rest.end()}, allowRewrite, out, err);
  }
  if (command == "check")
    return rest.empty() ? Usage(err) : CheckTracks(rest, out, err);
  return Usage(err);
}

}  // namespace quorvel::cli
