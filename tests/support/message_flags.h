#pragma once

#include <cstdint>

#include "port/window_port.h"

namespace quorvel::testing {

// The boxes the logic shows, by what they are for.
inline constexpr int16_t kWarningBox = message_box::kExclamation | message_box::kOk;
inline constexpr int16_t kQuestionBox = message_box::kExclamation | message_box::kOkCancel;
inline constexpr int16_t kRetryBox = message_box::kExclamation | message_box::kRetryCancel;

}  // namespace quorvel::testing
