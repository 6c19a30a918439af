#pragma once

#include <ostream>
#include <string>

#include "cli/terminal_port.h"
#include "core/editor_state.h"
#include "fileaccess/file_services.h"
#include "fileaccess/host_io.h"

namespace quorvel::cli {

enum class ScanOutcome {
  kOk,         // the names were listed and the caption set
  kNotATrack,  // the scan ended in its message
  kFailed,     // the command ended without a message
};

// One track file opened as Open Track does, in an editor of its own.
class TrackSession {
 public:
  TrackSession(const std::string& path, std::ostream& err);

  ScanOutcome outcome() const { return outcome_; }
  const std::string& path() const { return path_; }
  TerminalPort& port() { return port_; }
  Editor& editor() { return editor_; }

 private:
  std::string path_;
  TerminalPort port_;
  PosixHostIo io_;
  FileServices files_{io_};
  Editor editor_{port_, files_};
  ScanOutcome outcome_;
};

}  // namespace quorvel::cli
