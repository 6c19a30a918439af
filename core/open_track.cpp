#include "core/open_track.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "core/interrupted_save.h"
#include "core/tail_layout.h"
#include "core/track_scan.h"
#include "fileaccess/guarded_open.h"

namespace quorvel {
namespace {

const std::string kTrackFilter = "Track File (*.DAT)|*.DAT";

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

// "is't" is the original program's, kept as users know it and pinned by the tests; do not mend.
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
                              ? std::string(kTooManyBytesToExamine)
                              : std::string("reading it failed: ") + failure.what();
  const int16_t found = editor.state.nameCount;
  const std::string names =
      found == 1 ? "1 name was found" : std::to_string(found) + " names were found";
  editor.window.SetCaption(path);
  return Refused(editor, OpenOutcome::kAbandoned, editor.state.fileLen,
                 "The file " + path + " was read only in part: " + names + " before " + why + ".",
                 why);
}

// Opens the track file for reading under a shared lock, so that no tail another instance is
// half-way through writing is ever read.
bool OpenShared(Editor& editor, const std::string& path, OpenReport& report) {
  EditorState& s = editor.state;
  s.fileNum = GuardedOpen(editor.window, editor.files, path, file_mode::kRecords, 1, kTrue, kFalse,
                          &report, Access::kReadOnly, LockKind::kShared);
  return s.fileNum != 0;
}

// The file ends in the record of a save that was cut short. Finishes or undoes that save, and
// tells which; or leaves the file as it is, tells why, and ends the command.
std::optional<OpenResult> MendInterruptedSave(Editor& editor, const EndFinding& end,
                                              int64_t length) {
  const std::string path = editor.window.TrackPath();
  if (editor.onInterruptedSave == OnInterruptedSave::kReport) {
    return Refused(editor, OpenOutcome::kInterruptedSave, length, InterruptedSaveLeftText(path),
                   "holds a save that was cut short");
  }
  RecoveryResult mended{Recovery::kLeftAlone, end.why};
  if (end.state != EndState::kUnrepairable) {
    editor.files.CloseFile(editor.state.fileNum);
    editor.state.fileNum = 0;
    mended = RecoverInterruptedSave(editor.files, path);
  }
  if (mended.outcome == Recovery::kLeftAlone) {
    return Refused(editor, OpenOutcome::kInterruptedSave, length, RecoveryText(path, mended),
                   mended.why);
  }
  editor.window.ShowMessage(RecoveryText(path, mended),
                            message_box::kInformation | message_box::kOk, std::nullopt);
  return std::nullopt;
}

// Open Track; `listEmptied` tells whether the list was emptied for the new file's names, and
// `endsInZeroPage` whether the file ends in a page of zeros.
OpenResult Open(Editor& editor, bool& listEmptied, bool& endsInZeroPage) {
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
    if (!OpenShared(editor, path, report))
      return NotOpened(editor, report);
    length = editor.files.Length(s.fileNum);
    const EndFinding end = ExamineEnd(editor.files, s.fileNum, length);
    if (end.state != EndState::kClean && end.state != EndState::kZeroPage) {
      if (const std::optional<OpenResult> left = MendInterruptedSave(editor, end, length))
        return *left;
      if (!OpenShared(editor, path, report))
        return NotOpened(editor, report);
      length = editor.files.Length(s.fileNum);
    }
    endsInZeroPage = end.state == EndState::kZeroPage;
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
  bool endsInZeroPage = false;
  OpenResult result = Open(editor, listEmptied, endsInZeroPage);
  result.listReplaced = listEmptied;
  result.endsInZeroPage = endsInZeroPage;
  return result;
}

}  // namespace quorvel
