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

// One track file opened as Open Track does, in an editor of its own, through `io`.
class TrackSession {
 public:
  TrackSession(const std::string& path, std::ostream& err, HostIo& io);

  const OpenResult& opened() const { return opened_; }
  bool listed() const { return opened_.outcome == OpenOutcome::kListed; }
  const std::string& path() const { return path_; }
  TerminalPort& port() { return port_; }
  Editor& editor() { return editor_; }

 private:
  std::string path_;
  TerminalPort port_;
  FileServices files_;
  Editor editor_{port_, files_};
  OpenResult opened_;
};

}  // namespace quorvel::cli
