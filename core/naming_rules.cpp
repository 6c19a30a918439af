#include "core/naming_rules.h"

namespace quorvel {
namespace {

constexpr int kMaxComponentLength = 8;
constexpr std::string_view kForbidden = "/:*?<>|.";

}  // namespace

bool IsValidJamName(std::string_view name) {
  if (!name.ends_with(kNameEnding))
    return false;
  int componentLength = 0;
  for (const char ch : name.substr(0, name.size() - kNameEnding.size())) {
    const auto code = static_cast<unsigned char>(ch);
    if (code <= 0x20 || code > 0x7E)
      return false;
    if (kForbidden.find(ch) != std::string_view::npos)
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
