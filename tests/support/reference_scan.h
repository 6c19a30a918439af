#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace quorvel::testing {

// How a scan of a track file ends.
enum class ScanEnd {
  kListed,     // names found, and seven run ends after the first of them
  kNotATrack,  // no names, or the start of the file reached first
  kAbandoned,  // more than 32767 bytes examined
};

struct ReferenceScan {
  ScanEnd end = ScanEnd::kNotATrack;
  std::deque<std::string> names;  // in file order
  int32_t firstNamePos = 0;       // 1-based
  std::string separator;
  std::string trailer;
};

// A plain second reading of the tail rules over bytes in memory, to check the editor's scan
// against: runs are kept as index ranges, nothing is read through the file services.
ReferenceScan ScanTrackBytes(std::string_view bytes);

}  // namespace quorvel::testing
