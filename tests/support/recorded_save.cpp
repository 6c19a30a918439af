/*
 * Runs the editor's own open, edit and save on a file in memory and keeps the changes the save
 * made. From the original bytes and the first changes of that list it then rebuilds the file as a
 * kill partway would leave it.
 */
#include "support/recorded_save.h"

#include <stdexcept>

#include "core/name_editing.h"
#include "core/open_track.h"
#include "core/tail_write_back.h"
#include "fileaccess/memory_host_io.h"
#include "support/fake_window.h"

namespace quorvel::testing {
namespace {

const std::string kPath = "recorded.DAT";

// How many changes there are up to and with the `nth` flush.
std::size_t ThroughFlush(const std::vector<FileChange>& changes, int nth) {
  // The flush itself is counted: write, flush, write, flush with nth 2 gives 4. With fewer flushes
  // than asked, the result is the whole list.
  std::size_t count = 0;
  while (count < changes.size() && nth > 0) {
    if (changes[count++].kind == FileChange::Kind::kFlush)
      --nth;
  }
  return count;
}

}  // namespace

std::string RecordedSave::KilledAfter(std::size_t count) const {
  std::string file = before;
  for (std::size_t i = 0; i < count; ++i) {
    const FileChange& change = changes.at(i);
    const auto offset = static_cast<std::size_t>(change.offset);
    if (change.kind == FileChange::Kind::kWrite) {
      // A write past the end fills the gap with zeros; one inside the file leaves its length
      // alone.
      file.resize(std::max(file.size(), offset + change.bytes.size()), '\0');
      file.replace(offset, change.bytes.size(), change.bytes);
    } else if (change.kind == FileChange::Kind::kSetLength) {
      // A flush matches neither branch: it changes no bytes but still uses up one of the count.
      file.resize(offset, '\0');
    }
  }
  return file;
}

std::string RecordedSave::WithWholeRecord() const {
  // The header's flush, then the copy's.
  return KilledAfter(ThroughFlush(changes, 2));
}

std::string RecordedSave::WithRecordCutShort() const {
  return KilledAfter(1);
}

RecordedSave RecordSave(const std::string& original, const std::vector<NameEdit>& edits) {
  MemoryHostIo memory(kPath, original);
  RecordingHostIo recording(memory);
  FileServices files(recording);
  FakeWindow window;
  Editor editor(window, files);
  // Queued before OpenTrack asks for a file, since an empty queue counts as a cancel.
  window.dialogAnswers.push_back(kPath);
  const auto failed = [&window](const std::string& step) {
    return std::logic_error(
        step + " failed: " + (window.messages.empty() ? "" : window.messages.back().text));
  };
  if (OpenTrack(editor).outcome != OpenOutcome::kListed)
    throw failed("the open");
  for (const NameEdit& edit : edits) {
    if (!EditName(editor, static_cast<int16_t>(edit.index), edit.name).accepted)
      throw failed("the edit");
  }
  // Drops whatever opening and editing recorded, so that the result holds the save's changes
  // alone.
  recording.Clear();
  if (SaveTrack(editor).outcome != SaveOutcome::kSaved)
    throw failed("the save");
  return {original, memory.bytes(), recording.changes()};
}

}  // namespace quorvel::testing
