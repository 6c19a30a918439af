#pragma once

#include "core/command_outcomes.h"
#include "core/editor_state.h"

namespace quorvel {

// Open Track: asks for a track file and lists the jam names found by reading it backwards from
// its last byte. Never throws: every failure ends the command with a message, or quietly when the
// dialog was cancelled, and the result says which way it ended.
OpenResult OpenTrack(Editor& editor);

// The scan itself, on the file open under fileNum, whose length is in fileLen: lists the names at
// the top of the list and records the first name's position, the separator and the trailer.
// Returns true when position 1 was examined before the scan gave up looking for more names.
// Throws Failure on a failed read, or when more than 32767 bytes would have to be examined.
bool ScanFromEnd(Editor& editor);

}  // namespace quorvel
