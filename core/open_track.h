#pragma once

#include "core/command_outcomes.h"
#include "core/editor_state.h"

namespace quorvel {

// Open Track: asks for a track file and lists the jam names found by reading it backwards from
// its last byte. A save of it that was cut short is finished or undone first, or only reported,
// as the editor's `onInterruptedSave` says. Never throws: every failure ends the command with a
// message, or quietly when the dialog was cancelled, and the result says which way it ended.
OpenResult OpenTrack(Editor& editor);

}  // namespace quorvel
