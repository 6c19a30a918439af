#include "core/tail_layout.h"

#include "core/byte_class.h"
#include "core/naming_rules.h"

namespace quorvel {

int64_t StrayBytes(std::string_view tail, char separator) {
  if (tail.size() <= static_cast<std::size_t>(kTrailerLength))
    return 0;
  const std::string_view names = tail.substr(0, tail.size() - kTrailerLength);
  std::size_t kept = names[0] == separator ? 1 : 0;
  std::size_t i = 1;
  while (i < names.size()) {
    if (!IsPrintable(names[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < names.size() && IsPrintable(names[end]))
      ++end;
    // Every run ending in ".jam" after the first name is one of the listed names.
    if (names.substr(i, end - i).ends_with(kNameEnding)) {
      kept += end - i;
      if (end < names.size() && names[end] == separator) {
        ++kept;
        ++end;
      }
    }
    i = end;
  }
  return static_cast<int64_t>(names.size() - kept);
}

}  // namespace quorvel
