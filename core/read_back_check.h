#pragma once

#include <string>

#include "core/editor_state.h"

namespace quorvel {

enum class ReadBack {
  kSame,      // the saved file scans back to the listed names, first name, separator and trailer
  kTooLong,   // its scan would have to examine more than 32767 bytes
  kDifferent  // its scan would find other names, or stop elsewhere
};

// How the file would scan after Save wrote `tail` from its leading separator on, worked out in
// memory from the bytes the last scan depended on. Needs the track's snapshot.
ReadBack ScanOfSavedTail(Editor& editor, const std::string& tail);

}  // namespace quorvel
