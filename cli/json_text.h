#pragma once

#include <string>
#include <string_view>

namespace quorvel::cli {

// Appends `text` to a JSON line as a JSON string. Bytes that are not UTF-8 are shown as U+FFFD
// rather than refused.
void AppendText(std::string_view text, std::string& line);

}  // namespace quorvel::cli
