#include "cli/commands.h"
#include "cli/terminal_voice.h"
#include "core/interrupted_save.h"

namespace quorvel::cli {
namespace {

// Why the file could not be opened to look: a missing file and one that is not an ordinary file
// are said as every command says them, whatever the system's reason for the failed open.
std::string NotOpenedWords(FileServices& services, const std::string& file,
                           const std::string& why) {
  if (services.FindFile(file).empty())
    return services.AnythingAt(file) ? "is not an ordinary file" : "does not exist";
  return "can't be opened: " + why;
}

}  // namespace

int RecoverSaves(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 HostIo& io) {
  int status = kSuccess;
  for (const std::string& file : files) {
    FileServices services(io);
    const RecoveryResult result = RecoverInterruptedSave(services, file);
    switch (result.outcome) {
      case Recovery::kNothing:
        out << Quoted(file) << ": nothing to recover\n";
        break;
      case Recovery::kFinished:
      case Recovery::kUndone:
        out << Quoted(file) << ": " << TerminalWords(file, RecoveryText(file, result), {}) << '\n';
        break;
      case Recovery::kNotOpened:
        err << Diagnostic(file, NotOpenedWords(services, file, result.why));
        status = kRefused;
        break;
      case Recovery::kLeftAlone:
        err << Diagnostic(file, TerminalWords(file, RecoveryText(file, result), {}));
        status = kRefused;
        break;
    }
  }
  return status;
}

}  // namespace quorvel::cli
