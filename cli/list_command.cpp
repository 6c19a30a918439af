/*
 * Prints the names of each file, as plain lines or as one JSON object per file. ListNames opens a
 * session for each file, gathers all its output in one buffer and writes that at once; PrintJson
 * fills the buffer for JSON. A file that could not be listed sets the status to kRefused and does
 * not stop the rest.
 */
#include <string>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/problem.h"
#include "cli/terminal_voice.h"
#include "cli/track_session.h"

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
    case OpenOutcome::kInterruptedSave:
      return "interrupted save";
    case OpenOutcome::kNotOpened:
    case OpenOutcome::kCancelled:
      break;
  }
  return "not opened";
}

// Writes the bytes as a JSON array of numbers, `[]` when there are none. Without the cast, a byte
// of 255 would come out as -1 where char is signed.
void AppendBytes(std::string_view bytes, std::string& line) {
  line += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0)
      line += ',';
    line += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  line += ']';
}

// One line per file, its fields in a fixed order. Paths may hold any byte; what is not UTF-8 is
// shown as U+FFFD rather than refused.
void PrintJson(TrackSession& track, std::string& line) {
  const EditorState& state = track.editor().state;
  line = "{\"path\":";
  AppendText(track.path(), line);
  line += ",\"outcome\":";
  AppendText(OutcomeText(track.opened().outcome), line);
  // `problem` and `message` appear just for a file that was not listed; the other fields are
  // present either way, so a reader of the output can count on them.
  if (!track.listed()) {
    line += ",\"problem\":";
    AppendText(ProblemCode(ProblemOf(track.opened())), line);
    line += ",\"message\":";
    AppendText(track.port().lastMessage(), line);
  }
  line += ",\"names\":[";
  const SelectableList::Entries& names = track.port().list();
  for (auto name = names.begin(); name != names.end(); ++name) {
    if (name != names.begin())
      line += ',';
    AppendText(*name, line);
  }
  line += "],\"firstNamePos\":" + std::to_string(state.firstNamePos) + ",\"separator\":";
  // An empty separator has no front() to read. `null` also keeps it apart from a separator whose
  // first byte is 0, which is written as 0.
  if (state.separator.empty())
    line += "null";
  else
    line += std::to_string(static_cast<unsigned char>(state.separator.front()));
  line += ",\"trailer\":";
  AppendBytes(state.trailer, line);
  line += ",\"length\":" + std::to_string(track.opened().fileLength) + "}\n";
}

}  // namespace

int ListNames(Arguments files, bool json, std::ostream& out, std::ostream& err, HostIo& io) {
  int status = kSuccess;
  std::string lines;  // one buffer for all files: its room is found once
  for (const char* const file : files) {
    TrackSession track(file, err, io, OnInterruptedSave::kReport);
    if (!track.listed())
      status = kRefused;
    lines.clear();
    if (json) {
      PrintJson(track, lines);
      out << lines;
      continue;
    }
    // A single file gives bare names, ready for a pipe. With several, each file gets its heading,
    // even one that has no names to show.
    if (files.size() > 1)
      (lines += Quoted(file)) += ":\n";
    for (const std::string_view name : track.port().list())
      (lines += name) += '\n';
    out << lines;
  }
  return status;
}

}  // namespace quorvel::cli
