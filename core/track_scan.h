#pragma once

#include "core/editor_state.h"

namespace quorvel {

// The scan itself, on the file open under fileNum, whose length is in fileLen: lists the names at
// the top of the list and records the first name's position, the separator and the trailer.
// Returns true when position 1 was examined before the scan gave up looking for more names.
// Throws Failure on a failed read, or when more than 32767 bytes would have to be examined.
bool ScanFromEnd(Editor& editor);

}  // namespace quorvel
