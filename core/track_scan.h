#pragma once

#include "core/editor_state.h"

namespace quorvel {

// Open Track: asks for a track file and lists the jam names found by reading it backwards from
// its last byte. Never throws: a failure abandons the command quietly.
void OpenTrack(Editor& editor);

}  // namespace quorvel
