/*
 * Applies pairs of index and new name to one track file and saves them together. All indexes are
 * parsed before the file is opened; then each pair is applied to the session's editor in the order
 * given, and SaveTrack is reached only when every edit was accepted. The port prints most refusals
 * itself, so several branches just return the status.
 */
#include <charconv>

#include "cli/commands.h"
#include "cli/track_session.h"
#include "core/name_editing.h"
#include "core/tail_write_back.h"

namespace quorvel::cli {
namespace {

// The whole text must be used up: "12" passes, while "12x" stops early, "-1" is negative, and an
// empty text or a number beyond int is an error.
bool ParseIndex(const std::string& text, int& index) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  return error == std::errc() && end == text.data() + text.size() && index >= 0;
}

// Nothing of this run outlives it, so the names the file held are put where the user can take
// them back from.
void TellWhatItHeld(const std::string& file, const std::vector<std::string>& names,
                    std::ostream& err) {
  err << "quorvel-cli: before this save " << file
      << " held these names, by index; put it back from a copy if you have one, or write them "
         "back with set once it reads as a track file again:\n";
  for (std::size_t i = 0; i < names.size(); ++i)
    err << i << ' ' << names[i] << '\n';
}

}  // namespace

int SetNames(const std::string& file, const std::vector<std::string>& edits, bool allowRewrite,
             std::ostream&, std::ostream& err, HostIo& io) {
  std::vector<int> indexes;
  // Even positions hold indexes, odd ones names; the caller guarantees whole pairs.
  for (std::size_t i = 0; i < edits.size(); i += 2) {
    int index = 0;
    if (!ParseIndex(edits[i], index)) {
      err << "quorvel-cli: " << edits[i] << " is not an index\n";
      return kUsageError;
    }
    indexes.push_back(index);
  }

  TrackSession track(file, err, io);
  if (!track.listed())
    return kRefused;
  TerminalPort& port = track.port();
  // Copied before the first edit, so that it still has the names as opened if the save goes wrong.
  const std::vector<std::string> held(port.list().begin(), port.list().end());
  EditOutcome edit;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    // Checked before the narrowing to 16 bits below, which would turn 65536 into index 0.
    if (indexes[i] >= static_cast<int>(port.list().size())) {
      err << "The file " << file << " has no name at index " << indexes[i] << ".\n";
      return kRefused;
    }
    edit = EditName(track.editor(), static_cast<int16_t>(indexes[i]), edits[2 * i + 1]);
    if (!edit.accepted)
      return kRefused;
  }
  // Each round overwrites `edit`, so the last outcome decides: a shorter name can be made up for
  // by a longer one in another pair. A delta of -3 is reported as 3 characters.
  if (!edit.saveOffered) {
    err << NamesWouldBeShorter(-track.editor().state.lengthDelta) << '\n';
    return kRefused;
  }
  // Set only now, so that a question raised by the open or the edits is still answered Cancel.
  if (allowRewrite)
    port.AcceptQuestions();
  const SaveResult saved = SaveTrack(track.editor());
  if (saved.refusal == SaveRefusal::kRewriteDeclined)
    err << "quorvel-cli: answered Cancel; pass --allow-rewrite to save all the same.\n";
  if (saved.outcome == SaveOutcome::kMayBeDamaged)
    TellWhatItHeld(file, held, err);
  return saved.outcome == SaveOutcome::kSaved ? kSuccess : kRefused;
}

}  // namespace quorvel::cli
