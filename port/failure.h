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
// Beyond the codes the editor has always had: failures that none of them names truly.
inline constexpr int16_t kDeviceError = 32752;      // the device failed to read or write
inline constexpr int16_t kNotOrdinaryFile = 32753;  // a FIFO, device or folder, not a file
inline constexpr int16_t kCancelled = 32755;
}  // namespace failure_code

// Words for a failure that the host gave no reason for: no bare number ever reaches the user.
inline std::string FailureWords(int16_t code) {
  using namespace failure_code;
  switch (code) {
    case kOverflow:
      return "a number grew past what it can hold";
    case kBadFileNameOrNumber:
    case kBadFileName:
      return "the file name is not valid";
    case kBadFileMode:
      return "the file can't be used that way";
    case kFileAlreadyOpen:
      return "the file is already open";
    case kDeviceIo:
    case kDeviceError:
      return "the device reported an input/output error";
    case kBadRecordLength:
    case kBadRecordNumber:
      return "a byte outside the file was asked for";
    case kDiskFull:
      return "the disk is full";
    case kInputPastEnd:
      return "the file ended sooner than it did when it was opened";
    case kTooManyFiles:
      return "too many files are open";
    case kDeviceUnavailable:
      return "the device is not available";
    case kLockedByOther:
      return "another program holds the file";
    case kDiskNotReady:
      return "the disk is not ready";
    case kAccessDenied:
      return "access was denied";
    case kPathNotFound:
      return "the path does not exist";
    case kInvalidIndex:
      return "a list entry that does not exist was asked for";
    case kNotOrdinaryFile:
      return "it is not an ordinary file";
    case kCancelled:
      return "it was cancelled";
    default:
      return "an unexpected failure (code " + std::to_string(code) + ")";
  }
}

// A failure carries its code and, when the host gave one, the host's own reason.
class Failure : public std::runtime_error {
 public:
  explicit Failure(int16_t code, std::string reason = {})
      : std::runtime_error(reason.empty() ? FailureWords(code) : reason),
        code_(code),
        reason_(std::move(reason)) {}

  int16_t code() const { return code_; }
  const std::string& reason() const { return reason_; }

 private:
  int16_t code_;
  std::string reason_;
};

}  // namespace quorvel
