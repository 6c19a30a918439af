// Open Track on arbitrary bytes, a few edits drawn from the input, then Save; the saved file must
// rescan to exactly the edited names, and nothing before the leading separator may change.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "core/byte_class.h"
#include "core/tail_write_back.h"
#include "edit_session.h"
#include "fileaccess/memory_host_io.h"
#include "support/reference_scan.h"
#include "track_case.h"

namespace {

using quorvel::fuzzing::Require;
using quorvel::testing::ScanEnd;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const quorvel::fuzzing::TrackCase track = quorvel::fuzzing::DrawTrackCase(input);
  const std::string& original = track.bytes;

  quorvel::MemoryHostIo io(quorvel::fuzzing::kTrackPath, original);
  quorvel::fuzzing::EditSession session(io, track);
  if (!session.window.saveEnabled)
    return 0;

  const quorvel::SaveResult result = quorvel::SaveTrack(session.editor);
  const std::string& saved = io.bytes();
  const quorvel::testing::ReferenceScan& scan = session.scan;
  const std::size_t body = static_cast<std::size_t>(scan.firstNamePos) - 2;
  Require(saved.compare(0, body, original, 0, body) == 0, "bytes before the leading separator");
  const std::string wanted = session.SavedBytes(original);
  const quorvel::testing::ReferenceScan rescan = quorvel::testing::ScanTrackBytes(wanted);
  const bool readsBack = rescan.end == scan.end && rescan.end != ScanEnd::kAbandoned &&
                         rescan.names == session.expected &&
                         rescan.firstNamePos == scan.firstNamePos &&
                         rescan.separator == scan.separator && rescan.trailer == scan.trailer;
  if (result.outcome != quorvel::SaveOutcome::kSaved) {
    Require(saved == original, "a refused save changed the file");
    if (result.refusal == quorvel::SaveRefusal::kWouldNotReadBack) {
      Require(!readsBack, "a save that reads back was refused as one that would not");
      return 0;
    }
    // Otherwise only a tail that cannot be written back faithfully may be refused.
    const bool writable = scan.end != ScanEnd::kAbandoned &&
                          !quorvel::IsPrintable(scan.separator[0]) && scan.trailer != ".jam";
    Require(!writable, "a save that should have succeeded was refused");
    return 0;
  }
  Require(saved == wanted, "saved bytes");
  Require(readsBack, "the saved file rescans to the edited names, first name, separator, trailer");
  return 0;
}
