#include "cli/json_text.h"

#include <nlohmann/json.hpp>

#include "core/byte_class.h"

namespace quorvel::cli {
namespace {

std::string Dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// A scan lists runs of the bytes "!" to "~" only, where a quote and a backslash are all that JSON
// escapes: writing such a text straight out, a stretch at a time, spares a tree of thousands of
// strings per file. Any other text goes through the JSON library.
void AppendText(std::string_view text, std::string& line) {
  const std::size_t start = line.size();
  line += '"';
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (!IsPrintable(c)) {
      line.resize(start);
      line += Dump(text);
      return;
    }
    if (c == '"' || c == '\\') {
      (line += text.substr(from, at - from)) += '\\';
      from = at;
    }
  }
  (line += text.substr(from)) += '"';
}

}  // namespace quorvel::cli
