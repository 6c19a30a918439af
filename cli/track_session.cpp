#include "cli/track_session.h"

#include "core/track_scan.h"

namespace quorvel::cli {

TrackSession::TrackSession(const std::string& path, std::ostream& err)
    : path_(path), port_(path, err), opened_(OpenTrack(editor_)) {}

}  // namespace quorvel::cli
