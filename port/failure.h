#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvel {

// Numeric failure codes shared by the file services, the window and the commands.
namespace failure_code {
inline constexpr int16_t kOverflow = 6;
inline constexpr int16_t kBadFileNameOrNumber = 52;
inline constexpr int16_t kBadFileMode = 54;
inline constexpr int16_t kFileAlreadyOpen = 55;
inline constexpr int16_t kDeviceIo = 57;
inline constexpr int16_t kBadRecordLength = 59;
inline constexpr int16_t kDiskFull = 61;
inline constexpr int16_t kInputPastEnd = 62;
inline constexpr int16_t kBadRecordNumber = 63;
inline constexpr int16_t kBadFileName = 64;
inline constexpr int16_t kTooManyFiles = 67;
inline constexpr int16_t kDeviceUnavailable = 68;
inline constexpr int16_t kLockedByOther = 70;
inline constexpr int16_t kDiskNotReady = 71;
inline constexpr int16_t kAccessDenied = 75;
inline constexpr int16_t kPathNotFound = 76;
inline constexpr int16_t kInvalidIndex = 381;
inline constexpr int16_t kCancelled = 32755;
}  // namespace failure_code

// A failure carries its code and, when the host gave one, the host's own reason.
class Failure : public std::runtime_error {
 public:
  explicit Failure(int16_t code, std::string reason = {})
      : std::runtime_error(reason.empty() ? "failure " + std::to_string(code) : reason),
        code_(code),
        reason_(std::move(reason)) {}

  int16_t code() const { return code_; }
  const std::string& reason() const { return reason_; }

 private:
  int16_t code_;
  std::string reason_;
};

}  // namespace quorvel
