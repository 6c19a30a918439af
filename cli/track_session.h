#pragma once

#include <ostream>
#include <string>

#include "cli/problem.h"
#include "cli/terminal_port.h"
#include "core/command_outcomes.h"
#include "core/editor_state.h"
#include "fileaccess/file_services.h"
#include "fileaccess/host_io.h"

namespace quorvel::cli {

// Why a file is not saved when its names became shorter in total.
std::string NamesWouldBeShorter(int characters);

// Why a save was refused when its question about bytes that are not names was answered Cancel;
// `question` is the question's words.
std::string RewriteDeclined(const std::string& question);

// The words that tell how to finish or undo a save of `path` that was cut short.
std::string RecoverHint(const std::string& path);

// How a TrackSession tells what the commands say of the file.
enum class Voice {
  kDiagnostics,  // each message is a line on standard error
  kQuiet,        // the command reports them in its own results; see lastMessage()
};

// One track file opened as Open Track does, in an editor of its own, through `io`. A command that
// never writes only reports a save of it that was cut short. Whatever the open says of the file
// is said in one line.
class TrackSession {
 public:
  TrackSession(const std::string& path, std::ostream& err, HostIo& io,
               OnInterruptedSave onInterruptedSave = OnInterruptedSave::kFinishOrUndo,
               Voice voice = Voice::kDiagnostics);

  const OpenResult& opened() const { return opened_; }
  bool listed() const { return opened_.outcome == OpenOutcome::kListed; }
  const std::string& path() const { return path_; }
  TerminalPort& port() { return port_; }
  Editor& editor() { return editor_; }
  FileServices& files() { return files_; }

 private:
  OpenResult Open(OnInterruptedSave onInterruptedSave);

  std::string path_;
  TerminalPort port_;
  FileServices files_;
  Editor editor_{port_, files_};
  OpenResult opened_;
};

}  // namespace quorvel::cli
