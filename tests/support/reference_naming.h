#pragma once

#include <string_view>

namespace quorvel::testing {

// A second reading of the naming rules, to judge the editor's by: the part before ".jam" is split
// into its components and each is checked on its own, nothing is taken from the editor's code.
bool ObeysNamingRules(std::string_view name);

}  // namespace quorvel::testing
