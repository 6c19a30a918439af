#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "port/failure.h"

#include "fileaccess/file_services.h"
#include "port/window_port.h"

namespace quorvel {

// Truth values as the callers pass them.
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

// Why GuardedOpen opened nothing, for a caller that tells the user more than its boxes did.
struct OpenReport {
  std::optional<Failure> failure;  // the failure it gave up on
  bool announced = false;          // whether that failure's box was shown
  bool missing = false;            // the file does not exist and was not to be created
};

// Opens `path` after testing its characters, where the window tests them, and looking it up, asking
// first where `confirm` says so. Failures go to FileErrorPrompt; Retry runs the failed step again.
// Returns the handle number of the opened file, which the caller closes, or 0 when nothing was
// opened, and then fills `report` when given. A file that existed at the lookup is never created by
// the open. A `lock` is taken as part of the open, and its failure is the open's.
int16_t GuardedOpen(WindowPort& window, FileServices& files, const std::string& path, int16_t mode,
                    int16_t recordLength, int16_t confirm, int16_t create,
                    OpenReport* report = nullptr, Access access = Access::kReadWrite,
                    std::optional<LockKind> lock = std::nullopt);

// Whether the path holds a character that GuardedOpen refuses.
bool HasRefusedPathCharacter(const std::string& path);

}  // namespace quorvel
