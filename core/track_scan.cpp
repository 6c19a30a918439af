#include "core/track_scan.h"

#include <algorithm>
#include <limits>

#include "core/byte_class.h"
#include "core/checked16.h"
#include "fileaccess/guarded_open.h"

namespace quorvel {
namespace {

const std::string kTrackFilter = "Track File (*.DAT)|*.DAT";
constexpr int16_t kRunEndsWithoutName = 7;
constexpr int16_t kTrailerLength = 4;

void ReadTailByte(Editor& editor) {
  EditorState& s = editor.state;
  if (s.fileNum == 0)
    return;
  editor.files.ReadRecord(s.fileNum, s.bytePos, s.byteCell);
  const char c = s.byteCell[0];
  if (IsPrintable(c)) {
    s.runText.Prepend(c);
    s.runStartPos = s.bytePos;
  } else {
    s.runTail = std::string(s.runText.Last(4));
    Increment16(s.missCount);
    if (s.runTail == ".jam") {
      editor.window.ListInsert(s.runText.Str(), 0);
      Increment16(s.nameCount);
      s.firstNamePos = s.runStartPos;
      s.missCount = 0;
    }
    s.runText.Clear();
  }
  if (s.bytesSeen < kTrailerLength) {
    s.trailer.insert(s.trailer.begin(), c);
  } else if (s.bytesSeen == kTrailerLength) {
    s.separator.assign(1, c);
  }
  Increment16(s.bytesSeen);
}

// Examines the printable bytes from bytePos down that the file services hold in memory, leaving
// the state as ReadTailByte would byte after byte. It stops where a byte needs more than adding
// to the run: a run's end, the trailer, the separator, a read or the bytesSeen limit.
void ReadPrintableStretch(Editor& editor) {
  EditorState& s = editor.state;
  if (s.bytesSeen <= kTrailerLength)
    return;
  const std::string_view held = editor.files.CachedRecordsThrough(s.fileNum, s.bytePos);
  const std::size_t limit = std::min<std::size_t>(
      held.size(), static_cast<std::size_t>(std::numeric_limits<int16_t>::max() - s.bytesSeen));
  std::size_t stretch = 0;
  while (stretch < limit && IsPrintable(held[held.size() - 1 - stretch]))
    ++stretch;
  if (stretch == 0)
    return;
  const std::string_view bytes = held.substr(held.size() - stretch);
  s.runText.Prepend(bytes);
  s.byteCell.assign(1, bytes.front());
  s.bytesSeen = static_cast<int16_t>(s.bytesSeen + stretch);
  s.bytePos -= static_cast<int32_t>(stretch);
  s.runStartPos = s.bytePos + 1;
}

// Returns true when position 1 was examined before the scan gave up looking for more names.
bool ScanBackwards(Editor& editor) {
  EditorState& s = editor.state;
  while (s.missCount < kRunEndsWithoutName) {
    ReadPrintableStretch(editor);
    if (s.bytePos == 0)
      return true;
    ReadTailByte(editor);
    s.bytePos -= 1;
    if (s.bytePos == 0)
      return true;
  }
  return false;
}

void EmptyList(Editor& editor) {
  EditorState& s = editor.state;
  while (s.nameCount > 0) {
    s.nameCount -= 1;
    editor.window.ListRemove(s.nameCount);
  }
  s.nameCount = 0;
}

// Keeps the bytes from the leading separator to the end, so Save can tell whether anything
// changed them in the meantime. Without names, or when they cannot be read, Save has nothing
// safe to compare against and refuses.
void RememberTail(Editor& editor) {
  EditorState& s = editor.state;
  editor.origin.tail.reset();
  if (s.nameCount == 0)
    return;
  try {
    const int64_t separatorOffset = s.firstNamePos - 2;
    TailSnapshot tail;
    tail.identity = editor.files.Identity(s.fileNum);
    tail.length = s.fileLen;
    tail.bytes = editor.files.ReadBytes(s.fileNum, separatorOffset, s.fileLen - separatorOffset);
    editor.origin.tail = std::move(tail);
  } catch (const Failure&) {
    // Left empty on purpose: Save then reports that it cannot verify the file.
  }
}

void EndCommand(Editor& editor) {
  editor.window.SetBusy(false);
  editor.files.CloseFile(editor.state.fileNum);
}

void ReportNotATrack(Editor& editor) {
  editor.window.ShowMessage("The file " + editor.window.TrackPath() + " is't a track file.",
                            message_box::kOk, std::nullopt);
  EndCommand(editor);
}

}  // namespace

void OpenTrack(Editor& editor) {
  EditorState& s = editor.state;
  WindowPort& window = editor.window;
  s.fileNum = 0;
  s.missCount = 0;
  bool listEmptied = false;
  try {
    window.AskTrackFile(kTrackFilter);
    window.SetBusy(true);
    s.fileNum = GuardedOpen(window, editor.files, window.TrackPath(), file_mode::kRecords, 1, kTrue,
                            kFalse);
    if (s.fileNum == 0)
      return ReportNotATrack(editor);
    s.fileLen = editor.files.FileSize(s.fileNum);
    s.bytePos = s.fileLen;
    if (s.fileLen == 0)
      return ReportNotATrack(editor);

    EmptyList(editor);
    editor.origin = TrackOrigin{window.TrackPath(), std::nullopt};
    listEmptied = true;
    ResetEditFields(s, window);
    s.trailer.clear();
    s.bytesSeen = 0;
    s.runText.Clear();

    const bool reachedStart = ScanBackwards(editor);
    RememberTail(editor);
    if (reachedStart || s.nameCount == 0)
      return ReportNotATrack(editor);
    window.SetCaption(window.TrackPath());
    EndCommand(editor);
  } catch (const Failure&) {
    if (listEmptied && !editor.origin.tail)
      RememberTail(editor);
    EndCommand(editor);
  }
}

}  // namespace quorvel
