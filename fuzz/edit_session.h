#pragma once

#include <deque>
#include <string>

#include "core/editor_state.h"
#include "fileaccess/file_services.h"
#include "support/fake_window.h"
#include "support/reference_scan.h"
#include "track_case.h"

namespace quorvel::fuzzing {

// The track lives in an in-memory host: a round trip makes no system call.
inline const std::string kTrackPath = "/fuzz/TRACK.DAT";

// One editor on the track at kTrackPath, reached through `io`: the track opened and its names
// edited as a user would, with the scan checked against the reference scan and every edit against
// the reference reading of the naming rules on the way.
struct EditSession {
  EditSession(HostIo& io, const TrackCase& track);

  // The file a save of `expected` makes of `original`: the body up to the leading separator, then
  // one separator before the first name and after each name, then the trailer.
  std::string SavedBytes(const std::string& original) const;
  // Whether the window lists exactly `names`, in order.
  bool Lists(const std::deque<std::string>& names) const;

  testing::FakeWindow window;
  FileServices files;
  Editor editor;
  testing::ReferenceScan scan;       // of the file as opened
  std::deque<std::string> expected;  // the list as the edits should leave it
};

}  // namespace quorvel::fuzzing
