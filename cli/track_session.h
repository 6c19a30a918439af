#pragma once

#include <ostream>
#include <string>

#include "cli/terminal_port.h"
#include "core/command_outcomes.h"
#include "core/editor_state.h"
#include "fileaccess/file_services.h"
#include "fileaccess/host_io.h"

namespace quorvel::cli {

// Why a file is not saved when its names became shorter in total.
std::string NamesWouldBeShorter(int characters);

// The line that tells how to finish or undo a save of `path` that was cut short.
std::string RecoverHint(const std::string& path);

// One track file opened as Open Track does, in an editor of its own, through `io`. A command that
// never writes only reports a save of it that was cut short.
class TrackSession {
 public:
  TrackSession(const std::string& path, std::ostream& err, HostIo& io,
               OnInterruptedSave onInterruptedSave = OnInterruptedSave::kFinishOrUndo);

  const OpenResult& opened() const { return opened_; }
  bool listed() const { return opened_.outcome == OpenOutcome::kListed; }
  const std::string& path() const { return path_; }
  TerminalPort& port() { return port_; }
  Editor& editor() { return editor_; }

 private:
  OpenResult Open(OnInterruptedSave onInterruptedSave, std::ostream& err);

  std::string path_;
  TerminalPort port_;
  FileServices files_;
  Editor editor_{port_, files_};
  OpenResult opened_;
};

}  // namespace quorvel::cli
