#include "core/track_scan.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "core/byte_class.h"
#include "core/checked16.h"
#include "core/naming_rules.h"
#include "core/tail_layout.h"
#include "fileaccess/guarded_open.h"

namespace quorvel {
namespace {

const std::string kTrackFilter = "Track File (*.DAT)|*.DAT";
constexpr int16_t kRunEndsWithoutName = 7;

// A run has just ended at a byte that is not printable. Only a run that ends in the name ending
// is a name; any other run counts towards the run ends that stop the scan. Inlined into the
// scan's loop, where it runs once per name: the call alone cost 7% of a listing's instructions.
[[gnu::always_inline]] inline void EndRun(Editor& editor, std::string_view run) {
  EditorState& s = editor.state;
  const std::string_view tail = run.substr(run.size() - std::min(run.size(), kNameEnding.size()));
  // Four bytes at most, copied in place: assign's general path cost a tenth of a whole listing.
  if (s.runTail.size() != tail.size())
    s.runTail.resize(tail.size());
  if (tail.size() == kNameEnding.size())
    std::memcpy(s.runTail.data(), tail.data(), kNameEnding.size());
  else
    std::copy(tail.begin(), tail.end(), s.runTail.begin());
  Increment16(s.missCount);
  if (tail == kNameEnding) {
    editor.window.ListInsert(run, 0);
    Increment16(s.nameCount);
    s.firstNamePos = s.runStartPos;
    s.missCount = 0;
  }
  s.runText.Clear();
}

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
    EndRun(editor, s.runText.View());
  }
  if (s.bytesSeen < kTrailerLength) {
    s.trailer.insert(s.trailer.begin(), c);
  } else if (s.bytesSeen == kTrailerLength) {
    s.separator.assign(1, c);
  }
  Increment16(s.bytesSeen);
}

// Counts `count` more bytes as examined, the last of them `last`, as ReadTailByte would one by one.
void CountExamined(EditorState& s, std::size_t count, char last) {
  s.byteCell.resize(1);
  s.byteCell.front() = last;
  s.bytesSeen = static_cast<int16_t>(s.bytesSeen + count);
  s.bytePos -= static_cast<int32_t>(count);
}

// Examines, run by run, the bytes from bytePos down that the file services hold in memory,
// leaving the state as ReadTailByte would byte after byte. A run read whole from memory goes to
// the list from there, never copied into runText. It stops where a byte needs more: the trailer,
// the separator, a read, the bytesSeen limit, the start of the file or the end of the scan.
void ReadHeldRuns(Editor& editor) {
  EditorState& s = editor.state;
  if (s.bytesSeen <= kTrailerLength)
    return;
  const std::string_view held = editor.files.CachedRecordsThrough(s.fileNum, s.bytePos);
  const char* end = held.data() + held.size();  // just past the byte at bytePos
  while (s.missCount < kRunEndsWithoutName && s.bytePos > 0) {
    const std::size_t limit = std::min<std::size_t>(
        static_cast<std::size_t>(end - held.data()),
        static_cast<std::size_t>(std::numeric_limits<int16_t>::max() - s.bytesSeen));
    const std::size_t stretch = PrintableRunBefore(end, limit);
    const std::string_view bytes(end - stretch, stretch);
    if (stretch > 0)
      s.runStartPos = s.bytePos - static_cast<int32_t>(stretch) + 1;
    if (stretch == limit) {
      // The byte that ends this run is not at hand: keep what there is for ReadTailByte.
      if (stretch > 0) {
        s.runText.Prepend(bytes);
        CountExamined(s, stretch, bytes.front());
      }
      return;
    }
    // The byte before the stretch is held, is not printable, and fits under the limit.
    std::string_view run = bytes;
    if (s.runText.Size() > 0) {
      s.runText.Prepend(bytes);
      run = s.runText.View();
    }
    end -= stretch + 1;
    CountExamined(s, stretch + 1, *end);
    EndRun(editor, run);
  }
}

// Returns true when position 1 was examined before the scan gave up looking for more names.
bool ScanBackwards(Editor& editor) {
  EditorState& s = editor.state;
  while (s.missCount < kRunEndsWithoutName) {
    ReadHeldRuns(editor);
    if (s.bytePos == 0)
      return true;
    if (s.missCount >= kRunEndsWithoutName)
      return false;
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

// Keeps the bytes the scan depended on, so Save can tell whether anything changed them in the
// meantime and scan its own result. Without names, or when they cannot be read, Save has nothing
// safe to compare against and refuses.
void RememberTail(Editor& editor, bool reachedStart) {
  EditorState& s = editor.state;
  editor.origin.tail.reset();
  editor.origin.reachedStart = reachedStart;
  if (s.nameCount == 0)
    return;
  try {
    const int64_t separator = LeadingSeparatorOffset(s);
    TailSnapshot tail;
    tail.identity = editor.files.Identity(s.fileNum);
    tail.length = s.fileLen;
    tail.scanStart = std::max(1, s.bytePos);
    const int64_t scanned = tail.scanStart - 1;
    tail.scanned = editor.files.ReadBytes(s.fileNum, scanned, separator - scanned);
    tail.bytes = editor.files.ReadBytes(s.fileNum, separator, s.fileLen - separator);
    editor.origin.tail = std::move(tail);
  } catch (const Failure&) {
    // Left empty on purpose: Save then reports that it cannot verify the file.
  }
}

void EndCommand(Editor& editor) {
  editor.window.SetBusy(false);
  editor.files.CloseFile(editor.state.fileNum);
}

std::string NotATrackText(const std::string& path) {
  return "The file " + path + " is't a track file.";
}

OpenResult NotATrack(Editor& editor, int64_t length) {
  editor.window.ShowMessage(NotATrackText(editor.window.TrackPath()), message_box::kOk,
                            std::nullopt);
  EndCommand(editor);
  return {OpenOutcome::kNotATrack, length, {}};
}

OpenResult Refused(Editor& editor, OpenOutcome outcome, int64_t length, const std::string& text,
                   const std::string& reason) {
  ShowWarning(editor.window, text);
  EndCommand(editor);
  return {outcome, length, reason};
}

OpenResult InUse(Editor& editor, int64_t length, const std::string& reason) {
  return Refused(editor, OpenOutcome::kInUse, length,
                 "The file " + editor.window.TrackPath() +
                     " is in use by another program, so its names can't be read now.",
                 reason);
}

// GuardedOpen gave up. A missing file, or a failure whose box the user saw, ends as the scan of a
// file without names does; a failure nobody was told of is told now, with the host's reason.
OpenResult NotOpened(Editor& editor, const OpenReport& report) {
  const std::string path = editor.window.TrackPath();
  if (report.failure && report.failure->code() == failure_code::kLockedByOther)
    return InUse(editor, 0, report.failure->what());
  if (report.failure && !report.announced) {
    const std::string reason = report.failure->what();
    return Refused(editor, OpenOutcome::kNotOpened, 0,
                   "The file " + path + " can't be opened: " + reason + ".", reason);
  }
  if (report.missing) {
    const bool somethingThere = editor.files.AnythingAt(path);
    editor.window.TellNoOrdinaryFile(NotATrackText(path), somethingThere);
    EndCommand(editor);
    return {OpenOutcome::kNotOpened, 0,
            somethingThere ? FailureWords(failure_code::kNotOrdinaryFile) : "No such file"};
  }
  NotATrack(editor, 0);
  return {OpenOutcome::kNotOpened, 0, report.failure ? report.failure->what() : std::string()};
}

// The list holds what the scan found before it stopped; the caption names the file they are from.
OpenResult Abandoned(Editor& editor, const Failure& failure) {
  const std::string path = editor.window.TrackPath();
  const std::string why = failure.code() == failure_code::kOverflow
                              ? "more than 32767 bytes would have to be examined"
                              : std::string("reading it failed: ") + failure.what();
  const int16_t found = editor.state.nameCount;
  const std::string names =
      found == 1 ? "1 name was found" : std::to_string(found) + " names were found";
  editor.window.SetCaption(path);
  return Refused(editor, OpenOutcome::kAbandoned, editor.state.fileLen,
                 "The file " + path + " was read only in part: " + names + " before " + why + ".",
                 why);
}

}  // namespace

bool ScanFromEnd(Editor& editor) {
  EditorState& s = editor.state;
  s.bytePos = s.fileLen;
  s.trailer.clear();
  s.bytesSeen = 0;
  s.runText.Clear();
  return ScanBackwards(editor);
}

namespace {

// Open Track; `listEmptied` tells whether the list was emptied for the new file's names.
OpenResult Open(Editor& editor, bool& listEmptied) {
  EditorState& s = editor.state;
  WindowPort& window = editor.window;
  s.fileNum = 0;
  s.missCount = 0;
  int64_t length = 0;
  try {
    window.AskTrackFile(kTrackFilter);
    window.SetBusy(true);
    const std::string path = window.TrackPath();
    OpenReport report;
    s.fileNum = GuardedOpen(window, editor.files, path, file_mode::kRecords, 1, kTrue, kFalse,
                            &report, Access::kReadOnly);
    if (s.fileNum == 0)
      return NotOpened(editor, report);
    // Never read a tail that another instance is half-way through writing.
    editor.files.Lock(s.fileNum, LockKind::kShared);
    length = editor.files.Length(s.fileNum);
    if (length > std::numeric_limits<int32_t>::max()) {
      return Refused(editor, OpenOutcome::kTooLong, length,
                     "The file " + path + " is " + std::to_string(length) +
                         " bytes long; the editor reads track files of up to 2147483647 bytes.",
                     "longer than 2147483647 bytes");
    }
    s.fileLen = static_cast<int32_t>(length);
    s.bytePos = s.fileLen;
    if (s.fileLen == 0)
      return NotATrack(editor, length);

    EmptyList(editor);
    editor.origin = TrackOrigin{path, std::nullopt, false};
    listEmptied = true;
    ResetEditFields(s, window);
    const bool reachedStart = ScanFromEnd(editor);
    RememberTail(editor, reachedStart);
    if (reachedStart || s.nameCount == 0)
      return NotATrack(editor, length);
    window.SetCaption(path);
    EndCommand(editor);
    return {OpenOutcome::kListed, length, {}};
  } catch (const Failure& failure) {
    if (failure.code() == failure_code::kCancelled) {
      EndCommand(editor);
      return {};
    }
    if (listEmptied) {
      if (!editor.origin.tail)
        RememberTail(editor, false);
      return Abandoned(editor, failure);
    }
    const std::string path = window.TrackPath();
    if (failure.code() == failure_code::kLockedByOther)
      return InUse(editor, length, failure.what());
    return Refused(editor, OpenOutcome::kNotOpened, length,
                   "The file " + path + " can't be read: " + failure.what() + ".", failure.what());
  }
}

}  // namespace

OpenResult OpenTrack(Editor& editor) {
  bool listEmptied = false;
  OpenResult result = Open(editor, listEmptied);
  result.listReplaced = listEmptied;
  return result;
}

}  // namespace quorvel
