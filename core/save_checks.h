#pragma once

#include <optional>
#include <string>

#include "core/editor_state.h"
#include "fileaccess/file_services.h"

namespace quorvel {

// Whether the open track file still holds what the scan depended on, as this editor last left it:
// its identity, the bytes the scan examined and, after a save that left it damaged, the length,
// times and bytes that save left. `now` is the file's stamp under the save's lock.
bool Unchanged(Editor& editor, const TailSnapshot& before, const FileStamp& now);

// Remembers how a save that could neither finish nor undo its writes left the file, so that the
// next save can tell whether another program has written it since.
void RememberDamage(Editor& editor, TailSnapshot& before);

// After the names reached the disk: whether the path still names the file they went into. If not,
// says where they went, as the sentence that tells the user.
std::optional<std::string> WhereTheNamesWent(Editor& editor);

}  // namespace quorvel
