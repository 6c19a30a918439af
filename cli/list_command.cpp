#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/commands.h"
#include "cli/track_session.h"
#include "core/byte_class.h"

namespace quorvel::cli {
namespace {

const char* OutcomeText(OpenOutcome outcome) {
  switch (outcome) {
    case OpenOutcome::kListed:
      return "ok";
    case OpenOutcome::kNotATrack:
      return "not a track file";
    case OpenOutcome::kInUse:
      return "in use";
    case OpenOutcome::kTooLong:
      return "too long";
    case OpenOutcome::kAbandoned:
      return "read in part";
    case OpenOutcome::kNotOpened:
    case OpenOutcome::kCancelled:
      break;
  }
  return "not opened";
}

nlohmann::json Bytes(const std::string& bytes) {
  nlohmann::json numbers = nlohmann::json::array();
  for (const unsigned char byte : bytes)
    numbers.push_back(byte);
  return numbers;
}

std::string Dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A scan lists runs of the bytes "!" to "~" only, where a quote and a backslash are all that JSON
// escapes: writing such a name straight out spares a tree of thousands of strings per file.
void AppendName(std::string_view name, std::string& line) {
  if (!std::all_of(name.begin(), name.end(), [](char c) { return IsPrintable(c); })) {
    line += Dump(name);
    return;
  }
  line += '"';
  for (std::size_t from = 0;;) {
    const std::size_t special = std::min(name.find_first_of("\"\\", from), name.size());
    line.append(name, from, special - from);
    if (special == name.size())
      break;
    (line += '\\') += name[special];
    from = special + 1;
  }
  line += '"';
}

// One line per file, its fields in a fixed order. Paths may hold any byte; what is not UTF-8 is
// shown as U+FFFD rather than refused.
void PrintJson(TrackSession& track, std::ostream& out) {
  const EditorState& state = track.editor().state;
  std::string line = "{\"path\":" + Dump(track.path()) +
                     ",\"outcome\":" + Dump(OutcomeText(track.opened().outcome)) + ",\"names\":[";
  const SelectableList::Entries& names = track.port().list();
  for (auto name = names.begin(); name != names.end(); ++name) {
    if (name != names.begin())
      line += ',';
    AppendName(*name, line);
  }
  line += "],\"firstNamePos\":" + std::to_string(state.firstNamePos) +
          ",\"separator\":" + (state.separator.empty() ? "null" : Dump(Bytes(state.separator)[0])) +
          ",\"trailer\":" + Dump(Bytes(state.trailer)) +
          ",\"length\":" + std::to_string(track.opened().fileLength) + "}\n";
  out << line;
}

}  // namespace

int ListNames(const std::vector<std::string>& files, bool json, std::ostream& out,
              std::ostream& err) {
  int status = kSuccess;
  std::string lines;  // one buffer for all files: its room is found once
  for (const std::string& file : files) {
    TrackSession track(file, err);
    if (!track.listed())
      status = kRefused;
    if (json) {
      PrintJson(track, out);
      continue;
    }
    lines.clear();
    if (files.size() > 1)
      (lines += file) += ":\n";
    for (const std::string_view name : track.port().list())
      (lines += name) += '\n';
    out << lines;
  }
  return status;
}

}  // namespace quorvel::cli
