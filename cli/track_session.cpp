#include "cli/track_session.h"

#include "core/track_scan.h"

namespace quorvel::cli {

TrackSession::TrackSession(const std::string& path, std::ostream& err)
    : path_(path), port_(path, err) {
  OpenTrack(editor_);
  if (port_.captionSet()) {
    outcome_ = ScanOutcome::kOk;
  } else {
    outcome_ = port_.messagesShown() > 0 ? ScanOutcome::kNotATrack : ScanOutcome::kFailed;
  }
}

}  // namespace quorvel::cli
