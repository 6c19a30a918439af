#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "port/failure.h"

namespace quorvel {

// The editor's counters are 16-bit; leaving that range is a failure, never a wrap-around.
inline std::optional<int16_t> Fit16(long long value) {
  if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int16_t>(value);
}

[[noreturn]] inline void FailOverflow() {
  throw Failure(failure_code::kOverflow, "Overflow");
}

inline int16_t To16(long long value) {
  if (auto fitted = Fit16(value))
    return *fitted;
  FailOverflow();
}

// Adds one; a scan does this once per byte.
inline void Increment16(int16_t& counter) {
  if (counter == std::numeric_limits<int16_t>::max())
    FailOverflow();
  ++counter;
}

}  // namespace quorvel
