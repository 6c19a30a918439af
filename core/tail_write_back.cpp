#include "core/tail_write_back.h"

#include <limits>
#include <optional>
#include <utility>

#include "core/byte_class.h"
#include "core/naming_rules.h"
#include "core/read_back_check.h"
#include "core/save_checks.h"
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

// Writes `bytes` from the leading separator on, without flushing. They reach the file services as
// one run, which is what writing them one record after the other gives; bytePos and byteCell end
// as that loop leaves them.
void WriteFromLeadingSeparator(Editor& editor, const std::string& bytes) {
  EditorState& s = editor.state;
  s.bytePos = static_cast<int32_t>(LeadingSeparatorOffset(s));
  editor.files.WriteBytes(s.fileNum, s.bytePos, bytes);
  s.bytePos += static_cast<int32_t>(bytes.size());
  if (!bytes.empty())
    s.byteCell.assign(1, bytes.back());
}

// Writes the whole new tail and waits until it is on the disk. A longer old tail is cut, so the
// file always ends with its trailer.
void WriteAndFlush(Editor& editor, const std::string& tail, int64_t oldLength) {
  WriteFromLeadingSeparator(editor, tail);
  const int32_t newLength = editor.state.bytePos;
  if (newLength < oldLength)
    editor.files.SetFileLength(editor.state.fileNum, newLength);
  editor.files.Flush(editor.state.fileNum);
}

// Puts back the old bytes as far as the failed save altered them, the old length and the old
// modification time, so that backup and sync tools see no change that never happened. Writing no
// further than that keeps a restore from failing where the save itself could not go, as at a
// file-size limit below the file's length. Returns why it failed, if it did.
std::optional<Failure> Restore(Editor& editor, const TailSnapshot& before, const FileStamp& stamp) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  try {
    const int64_t altered = files.ChangedEnd(handle) - LeadingSeparatorOffset(editor.state);
    WriteFromLeadingSeparator(editor, before.bytes.substr(0, static_cast<std::size_t>(altered)));
    if (files.Length(handle) != before.length)
      files.SetFileLength(handle, before.length);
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

// Writes the tail and flushes it, or puts the old bytes back, with the signals that would end the
// process held back throughout, so neither is ever left half done by them.
std::optional<WriteFault> WriteOrRestore(Editor& editor, const std::string& tail,
                                         const TailSnapshot& before, const FileStamp& stamp) {
  SignalHoldBack hold;
  try {
    WriteAndFlush(editor, tail, before.length);
    return std::nullopt;
  } catch (const Failure& failure) {
    // Until a byte has reached the file, there is nothing to put back.
    if (editor.files.ChangedEnd(editor.state.fileNum) == 0)
      return WriteFault{failure, std::nullopt};
    return WriteFault{failure, Restore(editor, before, stamp)};
  }
}

SaveResult Refuse(Editor& editor, SaveRefusal refusal) {
  switch (refusal) {
    case SaveRefusal::kTailUnread:
      TellNotSaved(editor, "couldn't be read in full.");
      break;
    case SaveRefusal::kPrintableSeparator:
      TellNotSaved(editor, "has a printable separator, so its names would run together.");
      break;
    case SaveRefusal::kTrailerIsName:
      TellNotSaved(editor, "ends in \".jam\", so its last four bytes read as a name.");
      break;
    case SaveRefusal::kWouldNotReadBack:
      TellNotSaved(editor, "wouldn't read back as these names after this save.");
      break;
    case SaveRefusal::kRewriteDeclined:
    case SaveRefusal::kNone:
      break;
  }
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
                          kFalse, &report);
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
  try {
    files.Lock(s.fileNum, LockKind::kExclusive);
  } catch (const Failure& failure) {
    if (failure.code() != failure_code::kLockedByOther)
      throw;
    return InUse(editor);
  }
  const FileStamp stamp = files.Stamp(s.fileNum);
  if (!Unchanged(editor, before, stamp)) {
    TellNotSaved(editor, "was changed by another program.");
    return {SaveOutcome::kChangedElsewhere};
  }
  for (;;) {
    const std::optional<WriteFault> fault = WriteOrRestore(editor, tail, before, stamp);
    if (!fault) {
      if (const std::optional<std::string> elsewhere = WhereTheNamesWent(editor)) {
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
      ShowWarning(editor.window,
                  "The file " + editor.origin.path + " may be damaged: " +
                      fault->restoreFailure->what() + ". The names weren't saved" +
                      (editor.window.KeepsEdits() ? "; saving again may mend it." : "."));
      return {SaveOutcome::kMayBeDamaged};
    }
    if (!ReportFailure(editor, fault->failure))
      return {SaveOutcome::kFailed};
  }
}

SaveResult Save(Editor& editor) {
  if (const SaveRefusal refusal = SaveRefusalOf(editor); refusal != SaveRefusal::kNone)
    return Refuse(editor, refusal);
  std::string tail = BuildTail(editor);
  switch (ScanOfSavedTail(editor, tail)) {
    case ReadBack::kTooLong:
      TellNotSaved(editor,
                   "wouldn't read back as these names after this save: more than 32767 bytes "
                   "would have to be examined.");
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
      editor.files.CloseFile(editor.state.fileNum);
      editor.state.fileNum = 0;
      if (!ReportFailure(editor, failure))
        return {SaveOutcome::kFailed};
    }
  }
}

}  // namespace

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
