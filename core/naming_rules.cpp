#include "core/naming_rules.h"

#include <array>

#include "core/byte_class.h"

namespace quorvel {
namespace {

constexpr int kMaxComponentLength = 8;
constexpr std::string_view kForbidden = "/:*?<>|.";
// The same bytes as a table over ASCII: a name is checked byte by byte, and names can be long.
constexpr auto kIsForbidden = [] {
  std::array<bool, 128> table{};
  for (const char ch : kForbidden)
    table[static_cast<unsigned char>(ch)] = true;
  return table;
}();

}  // namespace

bool IsValidJamName(std::string_view name) {
  if (!name.ends_with(kNameEnding))
    return false;
  int componentLength = 0;
  for (const char ch : name.substr(0, name.size() - kNameEnding.size())) {
    if (!IsPrintable(ch) || kIsForbidden[static_cast<unsigned char>(ch)])
      return false;
    if (ch == '\\' && componentLength == 0)
      return false;
    if (ch != '\\' && componentLength == kMaxComponentLength)
      return false;
    componentLength = ch == '\\' ? 0 : componentLength + 1;
  }
  return true;
}

}  // namespace quorvel
