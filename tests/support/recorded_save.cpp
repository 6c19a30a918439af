#include "support/recorded_save.h"

#include <algorithm>
#include <stdexcept>

#include "core/name_editing.h"
#include "core/open_track.h"
#include "core/tail_write_back.h"
#include "fileaccess/memory_host_io.h"
#include "support/fake_window.h"

namespace quorvel::testing {
namespace {

const std::string kPath = "recorded.DAT";

std::size_t FirstFlush(const std::vector<FileChange>& changes) {
  const auto flush = std::find_if(changes.begin(), changes.end(), [](const FileChange& change) {
    return change.kind == FileChange::Kind::kFlush;
  });
  return static_cast<std::size_t>(flush - changes.begin()) + 1;
}

}  // namespace

std::string RecordedSave::KilledAfter(std::size_t count) const {
  std::string file = before;
  for (std::size_t i = 0; i < count; ++i) {
    const FileChange& change = changes.at(i);
    const auto offset = static_cast<std::size_t>(change.offset);
    if (change.kind == FileChange::Kind::kWrite) {
      file.resize(std::max(file.size(), offset + change.bytes.size()), '\0');
      file.replace(offset, change.bytes.size(), change.bytes);
    } else if (change.kind == FileChange::Kind::kSetLength) {
      file.resize(offset, '\0');
    }
  }
  return file;
}

std::string RecordedSave::WithWholeRecord() const {
  return KilledAfter(FirstFlush(changes));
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
  window.dialogAnswers.push_back(kPath);
  const auto failed = [&window](const std::string& step) {
    return std::logic_error(
        step + " failed: " + (window.messages.empty() ? "" : window.messages.back().text));
  };
  if (OpenTrack(editor).outcome != OpenOutcome::kListed)
    throw failed("the open");
  for (const NameEdit& edit : edits) {
    window.Select(static_cast<int16_t>(edit.index));
    SelectName(editor);
    window.nameField = edit.name;
    if (!UpdateName(editor))
      throw failed("the edit");
  }
  recording.Clear();
  if (SaveTrack(editor).outcome != SaveOutcome::kSaved)
    throw failed("the save");
  return {original, memory.bytes(), recording.changes()};
}

}  // namespace quorvel::testing
