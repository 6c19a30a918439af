#include "core/tail_write_back.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "core/byte_class.h"
#include "core/interrupted_save.h"
#include "core/naming_rules.h"
#include "core/read_back_check.h"
#include "core/save_checks.h"
#include "core/save_record.h"
#include "core/tail_layout.h"
#include "fileaccess/file_error_prompt.h"
#include "fileaccess/guarded_open.h"
#include "fileaccess/signal_hold_back.h"

namespace quorvel {
namespace {

void TellNotSaved(Editor& editor, const std::string& why) {
  ShowWarning(editor.window,
              "The file " + editor.origin.path + " " + why + " The names weren't saved.");
}

// Closes the file, and with it gives up the lock, before a box waits for the user: another
// program may use the file for as long as the box stands.
void LetGo(Editor& editor) {
  editor.files.CloseFile(editor.state.fileNum);
  editor.state.fileNum = 0;
}

SaveResult InUse(Editor& editor) {
  TellNotSaved(editor, "is in use by another program.");
  return {SaveOutcome::kInUse};
}

// Shows the file error table's message for the failure, or one with the path and the host's reason.
// Returns true when the user asked to try again.
bool ReportFailure(Editor& editor, const Failure& failure) {
  const int16_t decision = FileErrorPrompt(editor.window, failure.code());
  if (decision == prompt_result::kNoMessage) {
    ShowWarning(editor.window,
                "The file " + editor.origin.path + " can't be saved: " + failure.what() + ".");
  }
  return decision == prompt_result::kRetry;
}

// Leaves bytePos and byteCell as writing `bytes` one record after the other from the leading
// separator on leaves them.
void NoteWritten(EditorState& s, std::string_view bytes) {
  s.bytePos = static_cast<int32_t>(LeadingSeparatorOffset(s) + static_cast<int64_t>(bytes.size()));
  if (!bytes.empty())
    s.byteCell.assign(1, bytes.back());
}

// Puts back the old bytes where the in-place write began, the old length and the old
// modification time, so that backup and sync tools see no change that never happened. Until the
// in-place write began, only the record was written, past the old end: cutting it is enough, and
// writes nothing where the save itself could not go, as at a file-size limit. Returns why it
// failed, if it did.
std::optional<Failure> Restore(Editor& editor, const SaveRecord& record, std::string_view oldTail,
                               const FileStamp& stamp, bool inPlaceBegun) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  try {
    if (inPlaceBegun) {
      files.WriteBytes(handle, record.tailOffset, oldTail);
      NoteWritten(editor.state, oldTail);
    }
    if (files.Length(handle) != record.oldLength)
      files.SetFileLength(handle, record.oldLength);
    try {
      files.SetModified(handle, stamp.modified);
    } catch (const Failure&) {
      // The bytes are what they were; only the time says otherwise, which harms no data.
    }
    files.Flush(handle);
    return std::nullopt;
  } catch (const Failure& failure) {
    return failure;
  }
}

// What the write section ended with: nothing when the tail is on the disk.
struct WriteFault {
  Failure failure;
  std::optional<Failure> restoreFailure;  // the old bytes could not all be put back
};

// Appends the save's record, writes the tail in place and cuts the record away, each step on the
// disk before the next, so that a kill or a power loss at any moment leaves a file that the next
// open finishes or undoes. Puts the old bytes back when a step fails. The signals that would end
// the process are held back throughout, so neither is ever left half done by them.
std::optional<WriteFault> WriteOrRestore(Editor& editor, const std::string& tail,
                                         std::string_view oldTail, const FileStamp& stamp) {
  SignalHoldBack hold;
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  const SaveRecord record = PlanRecord(LeadingSeparatorOffset(editor.state), tail, oldTail);
  bool inPlaceBegun = false;
  try {
    AppendRecord(files, handle, record, tail);
    inPlaceBegun = true;
    FinishFromRecord(files, handle, record, tail);
    NoteWritten(editor.state, tail);
    return std::nullopt;
  } catch (const Failure& failure) {
    // Until a byte has reached the file, there is nothing to put back.
    if (files.ChangedEnd(handle) == 0)
      return WriteFault{failure, std::nullopt};
    return WriteFault{failure, Restore(editor, record, oldTail, stamp, inPlaceBegun)};
  }
}

SaveResult Refuse(Editor& editor, SaveRefusal refusal) {
  if (const std::string why = RefusalReason(refusal); !why.empty())
    TellNotSaved(editor, why + ".");
  return {SaveOutcome::kRefused, refusal};
}

// A save writes one separator around each name, so whatever else lies between the names goes.
// The user decides.
bool RewriteAccepted(Editor& editor) {
  TailSnapshot& before = *editor.origin.tail;
  if (!before.strayBytes)
    before.strayBytes = StrayBytes(before.bytes, editor.state.separator.at(0));
  const int64_t stray = *before.strayBytes;
  if (stray == 0)
    return true;
  const std::string amount =
      stray == 1
          ? "1 byte that is not a name. Saving removes or replaces it."
          : std::to_string(stray) + " bytes that are not names. Saving removes or replaces them.";
  return editor.window.ShowMessage(
             "The file " + editor.origin.path + " holds " + amount + " Save anyway?",
             message_box::kExclamation | message_box::kOkCancel,
             std::nullopt) == message_box::kAnswerOk;
}

// The bytes the save replaces, from the leading separator to the end, as the file holds them now
// under the lock. A save that could neither finish nor undo may have left its record past them:
// our own bytes and no tail, which would count against the longest tail a record copies. It is
// cut away first: whatever follows, success forgets the damage and failure remembers it anew.
std::string BytesToReplace(Editor& editor, const FileStamp& stamp) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  const int64_t tailFrom = LeadingSeparatorOffset(editor.state);
  std::string bytes = files.ReadBytes(handle, tailFrom, stamp.length - tailFrom);
  if (!editor.origin.tail->damage || !MayEndInRecord(stamp.length))
    return bytes;
  const auto span =
      std::min(static_cast<std::size_t>(RecordSearchSpan(stamp.length)), bytes.size());
  const std::optional<SaveRecord> left =
      FindRecord(std::string_view(bytes).substr(bytes.size() - span), stamp.length);
  if (!left || left->tailOffset != tailFrom)
    return bytes;
  const int64_t tailEnd = std::max(left->oldLength, left->newLength);
  files.SetFileLength(handle, tailEnd);
  bytes.resize(static_cast<std::size_t>(tailEnd - tailFrom));
  return bytes;
}

// Opens the file, holds it against other savers, makes sure nobody changed it, and writes; puts
// the old bytes back when the write fails.
SaveResult OpenCheckAndWrite(Editor& editor, std::string tail) {
  EditorState& s = editor.state;
  FileServices& files = editor.files;
  TailSnapshot& before = *editor.origin.tail;
  if (LeadingSeparatorOffset(s) + static_cast<int64_t>(tail.size()) >
      std::numeric_limits<int32_t>::max()) {
    throw Failure(failure_code::kOverflow, "the file would grow too long");
  }

  OpenReport report;
  s.fileNum = GuardedOpen(editor.window, files, editor.origin.path, file_mode::kRecords, 1, kTrue,
                          kFalse, &report, Access::kReadWrite, LockKind::kExclusive);
  if (s.fileNum == 0) {
    if (report.missing) {
      if (files.AnythingAt(editor.origin.path)) {
        TellNotSaved(editor, "is no longer an ordinary file.");
        return {SaveOutcome::kFailed};
      }
      TellNotSaved(editor, "no longer exists.");
      return {SaveOutcome::kGone};
    }
    if (report.failure && report.failure->code() == failure_code::kLockedByOther)
      return InUse(editor);
    // A failure whose box the user has seen is not told twice.
    if (report.failure && !report.announced)
      ReportFailure(editor, *report.failure);
    return {SaveOutcome::kFailed};
  }
  files.EnsureWritable(s.fileNum);
  const FileStamp stamp = files.Stamp(s.fileNum);
  if (!Unchanged(editor, before, stamp)) {
    LetGo(editor);
    TellNotSaved(editor, "was changed by another program.");
    return {SaveOutcome::kChangedElsewhere};
  }
  const std::string oldTail = BytesToReplace(editor, stamp);
  const std::optional<WriteFault> fault = WriteOrRestore(editor, tail, oldTail, stamp);
  if (!fault) {
    if (const std::optional<std::string> elsewhere = WhereTheNamesWent(editor)) {
      LetGo(editor);
      ShowWarning(editor.window, *elsewhere);
      return {SaveOutcome::kWrittenElsewhere};
    }
    TailSnapshot saved{
        before.identity, s.bytePos, before.scanStart, std::move(before.scanned), std::move(tail),
        std::nullopt,    0};
    editor.origin.tail = std::move(saved);
    return {SaveOutcome::kSaved};
  }
  if (fault->restoreFailure) {
    RememberDamage(editor, before);
    LetGo(editor);
    ShowWarning(editor.window,
                "The file " + editor.origin.path + " may be damaged: " +
                    fault->restoreFailure->what() + ". The names weren't saved" +
                    (editor.window.KeepsEdits() ? "; saving again may mend it." : "."));
    return {SaveOutcome::kMayBeDamaged};
  }
  // The old bytes are back: a Retry opens and checks the file again, as the first time. Those of
  // a damaged save are remembered as the restore left them: putting back the time changed them.
  if (before.damage)
    RememberDamage(editor, before);
  throw fault->failure;
}

SaveResult Save(Editor& editor) {
  if (const SaveRefusal refusal = SaveRefusalOf(editor); refusal != SaveRefusal::kNone)
    return Refuse(editor, refusal);
  std::string tail = BuildTail(editor);
  switch (ScanOfSavedTail(editor, tail)) {
    case ReadBack::kTooLong:
      TellNotSaved(editor, RefusalReason(SaveRefusal::kWouldNotReadBack) + ": " +
                               std::string(kTooManyBytesToExamine) + ".");
      return {SaveOutcome::kRefused, SaveRefusal::kWouldNotReadBack};
    case ReadBack::kDifferent:
      return Refuse(editor, SaveRefusal::kWouldNotReadBack);
    case ReadBack::kSame:
      break;
  }
  if (!RewriteAccepted(editor))
    return Refuse(editor, SaveRefusal::kRewriteDeclined);
  // A failure's box may offer Retry (a device gone at the lock or the check, say): then the file
  // is opened and checked again from the start, as it was the first time.
  for (;;) {
    try {
      return OpenCheckAndWrite(editor, tail);
    } catch (const Failure& failure) {
      LetGo(editor);
      if (!ReportFailure(editor, failure))
        return {SaveOutcome::kFailed};
    }
  }
}

}  // namespace

std::string RefusalReason(SaveRefusal refusal) {
  switch (refusal) {
    case SaveRefusal::kTailUnread:
      return "couldn't be read in full";
    case SaveRefusal::kPrintableSeparator:
      return "has a printable separator, so its names would run together";
    case SaveRefusal::kTrailerIsName:
      return "ends in \".jam\", so its last four bytes read as a name";
    case SaveRefusal::kWouldNotReadBack:
      return "wouldn't read back as these names after this save";
    case SaveRefusal::kRewriteDeclined:
    case SaveRefusal::kNone:
      break;
  }
  return {};
}

SaveRefusal SaveRefusalOf(const Editor& editor) {
  const EditorState& s = editor.state;
  if (!editor.origin.tail)
    return SaveRefusal::kTailUnread;
  if (IsPrintable(s.separator.at(0)))
    return SaveRefusal::kPrintableSeparator;
  if (s.trailer == kNameEnding)
    return SaveRefusal::kTrailerIsName;
  return SaveRefusal::kNone;
}

std::string BuildTail(Editor& editor) {
  EditorState& s = editor.state;
  const char separator = s.separator.at(0);
  PrependText tail;
  tail.Prepend(s.trailer);
  for (int16_t n = s.nameCount; n >= 0;) {
    n -= 1;
    const std::string_view name = editor.window.ListItem(n);
    tail.Prepend(separator);
    tail.Prepend(name);
  }
  return tail.Str();
}

SaveResult SaveTrack(Editor& editor) {
  EditorState& s = editor.state;
  s.fileNum = 0;
  editor.window.SetBusy(true);
  SaveResult result;
  try {
    result = Save(editor);
  } catch (const Failure& failure) {
    LetGo(editor);
    ReportFailure(editor, failure);
    result = {SaveOutcome::kFailed};
  }
  if (result.outcome == SaveOutcome::kSaved)
    ResetEditFields(s, editor.window);
  editor.window.SetBusy(false);
  editor.files.CloseFile(s.fileNum);
  return result;
}

}  // namespace quorvel
