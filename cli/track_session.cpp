#include "cli/track_session.h"

#include "core/track_scan.h"

namespace quorvel::cli {

std::string NamesWouldBeShorter(int characters) {
  return "The names would be " + std::to_string(characters) +
         (characters == 1 ? " character" : " characters") + " shorter, so the file can't be saved.";
}

TrackSession::TrackSession(const std::string& path, std::ostream& err, HostIo& io)
    : path_(path), port_(path, err), files_(io), opened_(OpenTrack(editor_)) {}

}  // namespace quorvel::cli
