#include <nlohmann/json.hpp>

#include "cli/commands.h"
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

void PrintJson(TrackSession& track, std::ostream& out) {
  const EditorState& state = track.editor().state;
  nlohmann::ordered_json line = {
      {"path", track.path()},
      {"outcome", OutcomeText(track.opened().outcome)},
      {"names", track.port().list()},
      {"firstNamePos", state.firstNamePos},
      {"separator", state.separator.empty() ? nlohmann::json(nullptr)
                                            : nlohmann::json(Bytes(state.separator)[0])},
      {"trailer", Bytes(state.trailer)},
      {"length", track.opened().fileLength},
  };
  // Paths may hold any byte; what is not UTF-8 is shown as U+FFFD rather than refused.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace

int ListNames(const std::vector<std::string>& files, bool json, std::ostream& out,
              std::ostream& err) {
  int status = kSuccess;
  for (const std::string& file : files) {
    TrackSession track(file, err);
    if (!track.listed())
      status = kRefused;
    if (json) {
      PrintJson(track, out);
      continue;
    }
    if (files.size() > 1)
      out << file << ":\n";
    for (const std::string& name : track.port().list())
      out << name << '\n';
  }
  return status;
}

}  // namespace quorvel::cli
