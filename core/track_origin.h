#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fileaccess/file_services.h"

namespace quorvel {

// How a save that could neither finish nor undo its writes left the file, as far as it could tell.
struct DamagedTail {
  std::optional<FileStamp> stamp;    // its length and times
  std::optional<std::string> bytes;  // from the leading separator to its end
};

// How this editor last left the bytes that the scan of the track file depends on: what Save
// compares the file against, so it never writes over another program's changes, and what it
// scans again to be sure a save can be read back.
struct TailSnapshot {
  FileIdentity identity;
  int64_t length = 0;
  // The body bytes the scan examined, with one more before them where the scan stopped short of
  // the file's start, so that a scan of `scanned` + `bytes` stops where the real one did.
  int32_t scanStart = 1;  // position of the first byte of `scanned`
  std::string scanned;    // from scanStart up to the leading separator
  std::string bytes;      // from the leading separator to the end of the file
  // Set after a save could neither finish nor undo its writes: the tail then holds some of our own
  // bytes, and the file is checked against how that save left it instead.
  std::optional<DamagedTail> damage;
  // How many bytes of `bytes` are neither names, nor the one separator before and after each,
  // nor the trailer: what a save removes or replaces. Worked out when a save first needs it.
  std::optional<int64_t> strayBytes;
};

// The file whose scan last filled the list: the only file Save may write into.
struct TrackOrigin {
  std::string path;
  std::optional<TailSnapshot> tail;  // empty when the tail could not be read in full
  bool reachedStart = false;         // the scan examined the file's first byte
};

}  // namespace quorvel
