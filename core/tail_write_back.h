#pragma once

#include <string>
#include <vector>

#include "core/editor_state.h"

namespace quorvel {

// Save Track: writes the listed names back into the file they came from, in place, from the byte
// before the first name on. Either the whole new tail reaches the disk, or the file is left as it
// was and the user is told why. Never throws.
void SaveTrack(Editor& editor);

// The tail Save writes: the separator, every name followed by the separator, then the trailer.
std::string ComposeTail(const std::vector<std::string>& names, const std::string& separator,
                        const std::string& trailer);

}  // namespace quorvel
