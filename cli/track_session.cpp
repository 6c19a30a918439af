/*
 * Opens a track file for a command and brings what the open says down to one diagnostic. The
 * constructor runs Open, which holds the port's messages while OpenTrack works, replaces or
 * extends them according to the outcome, and then releases them. The free functions only build
 * wording.
 */
#include "cli/track_session.h"

#include "cli/terminal_voice.h"
#include "core/open_track.h"

namespace quorvel::cli {
namespace {

// What an open that found no file to read says, once: a file error's box and the "not a track
// file" the window closes it with are one failure.
std::string NotOpenedWords(const OpenResult& opened) {
  switch (ProblemOf(opened)) {
    case Problem::kNotFound:
      return "does not exist";
    case Problem::kNotOrdinaryFile:
      return "is not an ordinary file";
    default:
      return "can't be opened: " + opened.reason;
  }
}

}  // namespace

std::string NamesWouldBeShorter(int characters) {
  return "the names would be " + std::to_string(characters) +
         (characters == 1 ? " character" : " characters") + " shorter, so the file can't be saved";
}

std::string RewriteDeclined(const std::string& question) {
  constexpr std::string_view kQuestion = "; save anyway?";
  std::string_view statement = question;
  // Cuts the question off, leaving the statement before it; other wording is kept whole.
  if (statement.ends_with(kQuestion))
    statement.remove_suffix(kQuestion.size());
  return std::string(statement) + "; pass --allow-rewrite to save all the same";
}

std::string RecoverHint(const std::string& path) {
  return "to finish or undo it: quorvel-cli recover " + Quoted(path);
}

// Members are initialised in the order they are declared, so `opened_` must stay last: Open uses
// the port, the files and the editor.
TrackSession::TrackSession(const std::string& path, std::ostream& err, HostIo& io,
                           OnInterruptedSave onInterruptedSave, Voice voice)
    : path_(path),
      port_(path, err, voice == Voice::kQuiet),
      files_(io),
      opened_(Open(onInterruptedSave)) {}

OpenResult TrackSession::Open(OnInterruptedSave onInterruptedSave) {
  editor_.onInterruptedSave = onInterruptedSave;
  // Must come before OpenTrack, or its messages would be printed before they can be merged.
  port_.Hold();
  OpenResult result = OpenTrack(editor_);
  // A single held line already says it once and is left as it is.
  if (result.outcome == OpenOutcome::kNotOpened && port_.heldLines() > 1)
    port_.ReplaceHeld(NotOpenedWords(result));
  // The hint is added only where the open was told to report, not to mend.
  if (result.outcome == OpenOutcome::kInterruptedSave &&
      onInterruptedSave == OnInterruptedSave::kReport) {
    port_.AddToLast("; " + RecoverHint(path_));
  }
  // Prints what is held unless the voice is quiet; later messages are no longer held back.
  port_.Release();
  return result;
}

}  // namespace quorvel::cli
