#pragma once

#include <string_view>

namespace quorvel {

// How every jam name ends, and the mark by which a scan tells a name from other bytes.
inline constexpr std::string_view kNameEnding = ".jam";

// Whether `name` may stand in the track's list: it ends in ".jam" (lower case), and what comes
// before is a path of components of at most eight characters from "!" to "~", apart from
// / : * ? < > | . and \, separated by single backslashes and not starting with one.
bool IsValidJamName(std::string_view name);

}  // namespace quorvel
