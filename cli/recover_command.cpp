#include "cli/commands.h"
#include "core/interrupted_save.h"

namespace quorvel::cli {

int RecoverSaves(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 HostIo& io) {
  int status = kSuccess;
  for (const std::string& file : files) {
    FileServices services(io);
    const RecoveryResult result = RecoverInterruptedSave(services, file);
    switch (result.outcome) {
      case Recovery::kNothing:
        out << file << ": nothing to recover\n";
        break;
      case Recovery::kFinished:
      case Recovery::kUndone:
        out << RecoveryText(file, result) << '\n';
        break;
      case Recovery::kLeftAlone:
      case Recovery::kInUse:
      case Recovery::kNotOpened:
        err << RecoveryText(file, result) << '\n';
        status = kRefused;
        break;
    }
  }
  return status;
}

}  // namespace quorvel::cli
