#include "cli/track_session.h"

#include "core/open_track.h"

namespace quorvel::cli {

std::string NamesWouldBeShorter(int characters) {
  return "The names would be " + std::to_string(characters) +
         (characters == 1 ? " character" : " characters") + " shorter, so the file can't be saved.";
}

std::string RecoverHint(const std::string& path) {
  return "To finish or undo it: quorvel-cli recover " + path;
}

TrackSession::TrackSession(const std::string& path, std::ostream& err, HostIo& io,
                           OnInterruptedSave onInterruptedSave)
    : path_(path), port_(path, err), files_(io), opened_(Open(onInterruptedSave, err)) {}

OpenResult TrackSession::Open(OnInterruptedSave onInterruptedSave, std::ostream& err) {
  editor_.onInterruptedSave = onInterruptedSave;
  OpenResult result = OpenTrack(editor_);
  if (result.outcome == OpenOutcome::kInterruptedSave &&
      onInterruptedSave == OnInterruptedSave::kReport) {
    err << RecoverHint(path_) << '\n';
  }
  return result;
}

}  // namespace quorvel::cli
