/*
 * Judges a name by taking off its ending, cutting the rest at backslashes and checking each piece
 * for length and characters.
 */
#include "support/reference_naming.h"

#include <vector>

namespace quorvel::testing {
namespace {

constexpr std::string_view kEnding = ".jam";
constexpr std::size_t kLongestComponent = 8;
constexpr std::string_view kRefusedInComponents = "/:*?<>|.";

// Empty parts are kept, so there is at least one: "a\b" gives "a" and "b", "a\" gives "a" and an
// empty part.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t backslash = path.find('\\', from);
    // At the last part the length is npos minus from, which substr trims to what is left.
    parts.push_back(path.substr(from, backslash - from));
    if (backslash == std::string_view::npos)
      return parts;
    from = backslash + 1;
  }
}

bool AllowedInComponent(char c) {
  return c >= '!' && c <= '~' && kRefusedInComponents.find(c) == std::string_view::npos;
}

}  // namespace

bool ObeysNamingRules(std::string_view name) {
  if (!name.ends_with(kEnding))
    return false;
  const std::vector<std::string_view> parts =
      Components(name.substr(0, name.size() - kEnding.size()));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Only the last may be empty: an empty one before it is a leading or a doubled backslash.
    if (parts[i].empty() && i + 1 < parts.size())
      return false;
    if (parts[i].size() > kLongestComponent)
      return false;
    for (const char c : parts[i]) {
      if (!AllowedInComponent(c))
        return false;
    }
  }
  // The bare ending passes too: its single component is empty, but also the last.
  return true;
}

}  // namespace quorvel::testing
