#pragma once

#include <string>

#include "core/command_outcomes.h"
#include "core/editor_state.h"

namespace quorvel {

// Save Track: writes the listed names back into the file they came from, in place, from the byte
// before the first name on. Either the whole new tail reaches the disk, or the file is left as it
// was and the user is told why. Never throws; the result says which way it ended.
SaveResult SaveTrack(Editor& editor);

// What keeps Save from writing the opened track at all, as far as the scan's findings tell.
SaveRefusal SaveRefusalOf(const Editor& editor);

// Why Save refuses, as it tells the user after the file's path; empty where the user chose.
std::string RefusalReason(SaveRefusal refusal);

// The tail Save writes, for a track that Save does not refuse, read back from the list as Save
// does: walking it from its end down to index -1, whose empty text stands before the leading
// separator, each name and the separator put in front of what came before; then the trailer.
std::string BuildTail(Editor& editor);

}  // namespace quorvel
