// Open Track on arbitrary bytes, a few edits drawn from the input, then Save; the saved file must
// rescan to exactly the edited names, and nothing before the leading separator may change.
//
// Input: the edits are drawn from the end of the input, the track file is what is left in front.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/byte_class.h"
#include "core/editor_state.h"
#include "core/name_editing.h"
#include "core/naming_rules.h"
#include "core/tail_write_back.h"
#include "core/track_scan.h"
#include "fileaccess/memory_host_io.h"
#include "support/fake_window.h"
#include "support/reference_scan.h"

namespace {

using quorvel::IsPrintable;
using quorvel::testing::FakeWindow;
using quorvel::testing::ReferenceScan;
using quorvel::testing::ScanEnd;

void Require(bool holds, const char* what) {
  if (holds)
    return;
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

// The track lives in memory: a round trip makes no system call, so a run reaches millions.
const std::string kTrackPath = "/fuzz/TRACK.DAT";

struct Edit {
  std::size_t index;
  std::string name;
};

std::vector<Edit> DrawEdits(FuzzedDataProvider& input) {
  // Mostly names that obey the rules, now and then one that does not.
  static constexpr char kAlphabet[] = "abcdefgh12\\\\.:* ~\x7f\x01";
  std::vector<Edit> edits(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (Edit& edit : edits) {
    edit.index = input.ConsumeIntegral<uint8_t>();
    const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 20);
    for (std::size_t i = 0; i < length; ++i) {
      edit.name += kAlphabet[input.ConsumeIntegralInRange<std::size_t>(0, sizeof kAlphabet - 2)];
    }
    if (!input.ConsumeBool())
      edit.name += ".jam";
  }
  return edits;
}

std::vector<std::string> AsVector(const std::deque<std::string>& names) {
  return {names.begin(), names.end()};
}

void CheckScan(const FakeWindow& window, const quorvel::EditorState& state,
               const ReferenceScan& expected, bool emptyFile) {
  Require(window.names() == AsVector(expected.names), "listed names");
  if (!expected.names.empty()) {
    Require(state.firstNamePos == expected.firstNamePos, "first name position");
    Require(state.separator == expected.separator, "separator");
    Require(state.trailer == expected.trailer, "trailer");
  }
  const bool reported = !window.messages.empty();
  Require(reported == (expected.end != ScanEnd::kListed || emptyFile), "the user is told");
  Require((window.caption == kTrackPath) == (expected.end != ScanEnd::kNotATrack && !emptyFile),
          "caption");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::vector<Edit> edits = DrawEdits(input);
  const std::string original = input.ConsumeRemainingBytesAsString();

  FakeWindow window;
  quorvel::MemoryHostIo io(kTrackPath, original);
  quorvel::FileServices files(io);
  quorvel::Editor editor(window, files);
  window.dialogAnswers.push_back(kTrackPath);
  quorvel::OpenTrack(editor);
  const ReferenceScan scan = quorvel::testing::ScanTrackBytes(original);
  CheckScan(window, editor.state, scan, original.empty());
  Require(files.NextFreeHandle() == 1, "the file was left open");

  std::vector<std::string> expected = window.names();
  for (const Edit& edit : edits) {
    if (expected.empty())
      break;
    const std::size_t index = edit.index % expected.size();
    window.Select(static_cast<int>(index));
    quorvel::SelectName(editor);
    window.nameField = edit.name;
    quorvel::UpdateName(editor);
    if (quorvel::IsValidJamName(edit.name))
      expected[index] = edit.name;
  }
  Require(window.names() == expected, "edited names");
  if (!window.saveEnabled)
    return 0;

  const quorvel::SaveResult result = quorvel::SaveTrack(editor);
  const std::string& saved = io.bytes();
  const std::size_t body = static_cast<std::size_t>(scan.firstNamePos) - 2;
  Require(saved.compare(0, body, original, 0, body) == 0, "bytes before the leading separator");
  std::string tail = scan.separator;
  for (const std::string& name : expected)
    tail += name + scan.separator;
  const std::string wanted = original.substr(0, body) + tail + scan.trailer;
  const ReferenceScan rescan = quorvel::testing::ScanTrackBytes(wanted);
  const bool readsBack = rescan.end == scan.end && rescan.end != ScanEnd::kAbandoned &&
                         AsVector(rescan.names) == expected &&
                         rescan.firstNamePos == scan.firstNamePos &&
                         rescan.separator == scan.separator && rescan.trailer == scan.trailer;
  if (result.outcome != quorvel::SaveOutcome::kSaved) {
    Require(saved == original, "a refused save changed the file");
    if (result.refusal == quorvel::SaveRefusal::kWouldNotReadBack) {
      Require(!readsBack, "a save that reads back was refused as one that would not");
      return 0;
    }
    // Otherwise only a tail that cannot be written back faithfully may be refused.
    const bool writable = scan.end != ScanEnd::kAbandoned && !IsPrintable(scan.separator[0]) &&
                          scan.trailer != ".jam";
    Require(!writable, "a save that should have succeeded was refused");
    return 0;
  }
  Require(saved == wanted, "saved bytes");
  Require(readsBack, "the saved file rescans to the edited names, first name, separator, trailer");
  return 0;
}
