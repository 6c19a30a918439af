/*
 * Drives an editor through opening a track and renaming its entries, checking each step against an
 * independent model. The constructor takes the reference scan as the truth about the file, then
 * replays the edits on both sides. SavedBytes builds the file a save should produce from that scan
 * and the edited names.
 */
#include "edit_session.h"

#include <algorithm>
#include <limits>

#include "core/name_editing.h"
#include "core/open_track.h"
#include "support/reference_naming.h"

namespace quorvel::fuzzing {
namespace {

using testing::ScanEnd;

bool Fits16(long long value) {
  return value >= std::numeric_limits<int16_t>::min() &&
         value <= std::numeric_limits<int16_t>::max();
}

}  // namespace

EditSession::EditSession(HostIo& io, const TrackCase& track) : files(io), editor(window, files) {
  window.dialogAnswers.push_back(kTrackPath);
  OpenTrack(editor);
  scan = testing::ScanTrackBytes(track.bytes);
  const bool empty = track.bytes.empty();
  Require(Lists(scan.names), "listed names");
  if (!scan.names.empty()) {
    Require(editor.state.firstNamePos == scan.firstNamePos, "first name position");
    Require(editor.state.separator == scan.separator, "separator");
    Require(editor.state.trailer == scan.trailer, "trailer");
  }
  // Silence is right only for a non-empty track that was listed; an empty one must produce a
  // message and leave the caption alone.
  Require(window.messages.empty() == (scan.end == ScanEnd::kListed && !empty), "the user is told");
  Require((window.caption == kTrackPath) == (scan.end != ScanEnd::kNotATrack && !empty), "caption");
  Require(files.NextFreeHandle() == 1, "the file was left open");

  // The length difference and Save's state as the rules give them, kept apart from the editor's.
  expected = scan.names;
  long long difference = 0;
  bool saveEnabled = false;
  for (const Edit& edit : track.edits) {
    if (expected.empty())
      break;
    const std::size_t index = edit.index % expected.size();
    const EditOutcome done = EditName(editor, static_cast<int16_t>(index), edit.name);
    // Each edit adds its own growth, so the sum stays relative to the opened file: ABC to ABCDE
    // gives 2, then A gives 2 + 1 - 5 = -2.
    const long long changed = difference + static_cast<long long>(edit.name.size()) -
                              static_cast<long long>(expected[index].size());
    const bool obeys = testing::ObeysNamingRules(edit.name) &&
                       Fits16(static_cast<long long>(edit.name.size())) && Fits16(changed);
    Require(done.accepted == obeys, "a name is accepted exactly when it obeys the rules");
    if (obeys) {
      expected[index] = edit.name;
      difference = changed;
      // Only an accepted edit touches this, so Save stays disabled after rejected edits alone,
      // even though the difference is 0.
      saveEnabled = difference >= 0;
    }
    Require(done.saveOffered == (difference >= 0), "Save is offered when the difference is >= 0");
  }
  Require(Lists(expected), "edited names");
  Require(window.saveEnabled == saveEnabled, "Save is enabled exactly when the difference is >= 0");
}

std::string EditSession::SavedBytes(const std::string& original) const {
  // Positions count from 1: with firstNamePos 10 the name starts at offset 9 and its separator
  // sits at 8, so the body is 8 bytes. Needs a scan that found names.
  const std::size_t body = static_cast<std::size_t>(scan.firstNamePos) - 2;
  std::string saved = original.substr(0, body);
  saved += scan.separator;
  for (const std::string& name : expected) {
    saved += name;
    saved += scan.separator;
  }
  saved += scan.trailer;
  return saved;
}

bool EditSession::Lists(const std::deque<std::string>& names) const {
  const auto& listed = window.list.entries();
  // Passing both ends makes a differing length count as unequal.
  return std::equal(listed.begin(), listed.end(), names.begin(), names.end());
}

}  // namespace quorvel::fuzzing
