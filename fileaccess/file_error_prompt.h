#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "port/window_port.h"

namespace quorvel {

// What FileErrorPrompt makes of the user's answer.
namespace prompt_result {
inline constexpr int16_t kRetry = 0;
inline constexpr int16_t kIgnore = 1;
inline constexpr int16_t kGiveUp = 2;
inline constexpr int16_t kNoMessage = 3;
}  // namespace prompt_result

// The original program's title, in Italian as the messages under it (file_error_prompt.cpp).
inline const std::string kFileErrorTitle = "Errore del file";

struct FileErrorMessage {
  std::string text;
  int16_t flags;
};

// The file error table: the failure codes that have a message of their own, each shown in an
// exclamation box titled kFileErrorTitle. Every other code has none.
std::optional<FileErrorMessage> FileErrorMessageFor(int16_t failureCode);

// Shows the code's message, if it has one, and turns the answer into a prompt_result.
int16_t FileErrorPrompt(WindowPort& window, int16_t failureCode);

}  // namespace quorvel
