#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fileaccess/file_services.h"

namespace quorvel {

// How this editor last left the track file's tail: what Save compares the file against, so it
// never writes over another program's changes.
struct TailSnapshot {
  FileIdentity identity;
  int64_t length = 0;
  std::string bytes;  // from the leading separator to the end of the file
  // False after a save could neither finish nor undo its writes: the tail then holds some of our
  // own bytes, and only the file's identity can still be checked.
  bool bytesKnown = true;
};

// The file whose scan last filled the list: the only file Save may write into.
struct TrackOrigin {
  std::string path;
  std::optional<TailSnapshot> tail;  // empty when the tail could not be read in full
};

}  // namespace quorvel
