#include "support/reference_scan.h"

namespace quorvel::testing {
namespace {

constexpr int kRunEndsWithoutName = 7;
constexpr int kMostBytesExamined = 32767;

bool Printable(char c) {
  return c >= '!' && c <= '~';
}

}  // namespace

ReferenceScan ScanTrackBytes(std::string_view bytes) {
  ReferenceScan scan;
  if (bytes.empty())
    return scan;
  int runEnds = 0;
  std::size_t runEnd = 0;  // one past the last byte of the current run; 0 when there is none
  for (std::size_t i = bytes.size(), examined = 0; runEnds < kRunEndsWithoutName; ++examined) {
    --i;
    const char c = bytes[i];
    if (Printable(c)) {
      if (runEnd == 0)
        runEnd = i + 1;
    } else {
      ++runEnds;
      const std::string_view run = runEnd == 0 ? "" : bytes.substr(i + 1, runEnd - i - 1);
      if (run.ends_with(".jam")) {
        scan.names.emplace_front(run);
        scan.firstNamePos = static_cast<int32_t>(i + 2);
        runEnds = 0;
      }
      runEnd = 0;
    }
    if (examined < 4)
      scan.trailer.insert(scan.trailer.begin(), c);
    if (examined == 4)
      scan.separator.assign(1, c);
    if (examined + 1 > kMostBytesExamined) {
      scan.end = ScanEnd::kAbandoned;
      return scan;
    }
    if (i == 0)
      return scan;  // the start of the file: not a track, whatever was found
  }
  scan.end = scan.names.empty() ? ScanEnd::kNotATrack : ScanEnd::kListed;
  return scan;
}

}  // namespace quorvel::testing
