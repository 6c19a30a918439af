#include "cli/commands.h"
#include "cli/track_session.h"
#include "core/tail_write_back.h"

namespace quorvel::cli {
namespace {

// Why a save without changes would not give back the bytes the file holds; empty when it would.
std::string Objection(TrackSession& track) {
  switch (track.opened().outcome) {
    case OpenOutcome::kListed:
      break;
    case OpenOutcome::kNotATrack:
      return "is not a track file";
    case OpenOutcome::kAbandoned:
      return "can be read only in part";
    default:
      return "can't be read";
  }
  switch (SaveRefusalOf(track.editor())) {
    case SaveRefusal::kTailUnread:
      return "can't be read in full";
    case SaveRefusal::kPrintableSeparator:
      return "has a printable separator, so a save is refused";
    case SaveRefusal::kTrailerIsName:
      return "ends in \".jam\", so a save is refused";
    case SaveRefusal::kWouldNotReadBack:
    case SaveRefusal::kRewriteDeclined:
    case SaveRefusal::kNone:
      break;
  }
  if (track.editor().origin.tail->bytes != BuildTail(track.editor())) {
    return "would have its tail rewritten by a save without changes";
  }
  return {};
}

}  // namespace

int CheckTracks(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  int status = kSuccess;
  for (const std::string& file : files) {
    TrackSession track(file, err);
    if (const std::string why = Objection(track); !why.empty()) {
      out << file << ": " << why << '\n';
      status = kRefused;
    }
  }
  return status;
}

}  // namespace quorvel::cli
