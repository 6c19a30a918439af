#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/failure.h"

#include "core/window_port.h"
#include "fileaccess/file_services.h"

namespace quorvel {

// Truth values as the callers pass them.
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

// Opens `path` after testing its characters and looking it up, asking first where `confirm` says
// so. Failures go to FileErrorPrompt; Retry runs the failed step again. Returns the handle number
// of the opened file, which the caller closes, or 0 when nothing was opened. A failure that made
// it give up without showing any message is stored in `unannounced`, when given.
int16_t GuardedOpen(WindowPort& window, FileServices& files, const std::string& path, int16_t mode,
                    int16_t recordLength, int16_t confirm, int16_t create,
                    std::optional<Failure>* unannounced = nullptr);

// Whether the path holds a character that GuardedOpen refuses.
bool HasRefusedPathCharacter(const std::string& path);

}  // namespace quorvel
