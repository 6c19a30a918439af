#include "support/longest_tail.h"

#include <algorithm>

#include "support/example_track.h"

namespace quorvel::testing {

std::string TrackExamining(int examined, std::vector<std::string>& names) {
  const std::string body = "BODY" + std::string(7, '\x01');
  const std::string stem = std::string(8, 'n') + "\\" + std::string(8, 'm');
  const int unit = static_cast<int>(stem.size() + 4 + 1);  // a name and its separator
  int rest = examined - static_cast<int>(7 + 1 + kTrailer.size());
  names.assign(static_cast<std::size_t>(rest / unit), stem + ".jam");
  rest %= unit;
  if (rest == 1) {
    names.pop_back();
    rest += unit;
  }
  // The rest goes into the last name as folder components of at most eight characters.
  std::string more;
  while (rest > 0) {
    int part = std::min(9, rest);
    if (rest - part == 1)
      part -= 1;
    more += "\\" + std::string(static_cast<std::size_t>(part - 1), 'k');
    rest -= part;
  }
  names.back() = stem + more + ".jam";
  std::string bytes = body;
  for (const std::string& name : names)
    bytes += '\0' + name;
  return bytes + '\0' + kTrailer;
}

}  // namespace quorvel::testing
