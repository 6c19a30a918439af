#include "core/tail_write_back.h"

#include <limits>
#include <utility>

#include "core/byte_class.h"
#include "fileaccess/file_error_prompt.h"
#include "fileaccess/guarded_open.h"

namespace quorvel {
namespace {

void Tell(Editor& editor, const std::string& text) {
  editor.window.ShowMessage(text, message_box::kExclamation | message_box::kOk, std::nullopt);
}

// Shows the table's message for the failure, or one with the path and the host's reason.
// Returns true when the user asked to try again.
bool ReportFailure(Editor& editor, const Failure& failure) {
  const int16_t decision = FileErrorPrompt(editor.window, failure.code());
  if (decision == prompt_result::kNoMessage) {
    Tell(editor, "The file " + editor.origin.path + " can't be saved: " + failure.what() + ".");
  }
  return decision == prompt_result::kRetry;
}

void TellChanged(Editor& editor) {
  Tell(editor, "The file " + editor.origin.path +
                   " was changed by another program. The names weren't saved.");
}

// Writes `bytes` from the leading separator on. They reach the file services as one run, which is
// what writing them one record after the other gives; bytePos and byteCell end as that loop
// leaves them.
void PutTail(Editor& editor, const std::string& bytes) {
  EditorState& s = editor.state;
  s.bytePos = s.firstNamePos - 2;
  editor.files.WriteBytes(s.fileNum, s.bytePos, bytes);
  s.bytePos += static_cast<int32_t>(bytes.size());
  if (!bytes.empty())
    s.byteCell.assign(1, bytes.back());
}

bool Unchanged(Editor& editor, const TailSnapshot& before) {
  FileServices& files = editor.files;
  const int16_t handle = editor.state.fileNum;
  if (!(files.Identity(handle) == before.identity))
    return false;
  if (!before.bytesKnown)
    return true;
  return files.FileSize(handle) == before.length &&
         files.ReadBytes(handle, editor.state.firstNamePos - 2,
                         static_cast<int64_t>(before.bytes.size())) == before.bytes;
}

// A longer old tail is cut, so the file always ends with its trailer.
void WriteTail(Editor& editor, const std::string& tail, int64_t oldLength) {
  PutTail(editor, tail);
  const int32_t newLength = editor.state.bytePos;
  if (newLength < oldLength)
    editor.files.SetFileLength(editor.state.fileNum, newLength);
  editor.files.Flush(editor.state.fileNum);
}

bool Restore(Editor& editor, TailSnapshot& before) {
  try {
    PutTail(editor, before.bytes);
    editor.files.SetFileLength(editor.state.fileNum, before.length);
    editor.files.Flush(editor.state.fileNum);
    return true;
  } catch (const Failure& failure) {
    before.bytesKnown = false;
    Tell(editor, "The file " + editor.origin.path + " may be damaged: " + failure.what() +
                     ". The names weren't saved; saving again may mend it.");
    return false;
  }
}

void TellRefusal(Editor& editor, SaveRefusal refusal) {
  const std::string& path = editor.origin.path;
  switch (refusal) {
    case SaveRefusal::kTailUnread:
      return Tell(editor,
                  "The file " + path + " couldn't be read in full. The names weren't saved.");
    case SaveRefusal::kPrintableSeparator:
      return Tell(editor, "The file " + path +
                              " has a printable separator, so its names would run together. The "
                              "names weren't saved.");
    case SaveRefusal::kTrailerIsName:
      return Tell(editor, "The file " + path +
                              " ends in \".jam\", so its last four bytes read as a name. The names "
                              "weren't saved.");
    case SaveRefusal::kNone:
      return;
  }
}

// Returns true when the whole tail is on the disk; otherwise the user has been told why not.
bool WriteBack(Editor& editor, std::string tail) {
  EditorState& s = editor.state;
  FileServices& files = editor.files;
  const std::string& path = editor.origin.path;
  TailSnapshot& before = *editor.origin.tail;
  if (s.firstNamePos - 2 + static_cast<int64_t>(tail.size()) >
      std::numeric_limits<int32_t>::max()) {
    throw Failure(failure_code::kOverflow, "the file would grow too long");
  }

  std::optional<Failure> unannounced;
  s.fileNum =
      GuardedOpen(editor.window, files, path, file_mode::kRecords, 1, kTrue, kFalse, &unannounced);
  if (s.fileNum == 0) {
    if (unannounced) {
      ReportFailure(editor, *unannounced);
    } else if (files.FindFile(path).empty()) {
      TellChanged(editor);
    }
    return false;
  }
  if (!Unchanged(editor, before)) {
    TellChanged(editor);
    return false;
  }
  files.EnsureWritable(s.fileNum);
  for (;;) {
    try {
      WriteTail(editor, tail, before.length);
      editor.origin.tail = TailSnapshot{before.identity, s.bytePos, std::move(tail), true};
      return true;
    } catch (const Failure& failure) {
      if (!Restore(editor, before) || !ReportFailure(editor, failure))
        return false;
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
  if (s.trailer == ".jam")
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

void SaveTrack(Editor& editor) {
  EditorState& s = editor.state;
  s.fileNum = 0;
  editor.window.SetBusy(true);
  try {
    if (const SaveRefusal refusal = SaveRefusalOf(editor); refusal != SaveRefusal::kNone)
      TellRefusal(editor, refusal);
    else if (WriteBack(editor, BuildTail(editor)))
      ResetEditFields(s, editor.window);
  } catch (const Failure& failure) {
    ReportFailure(editor, failure);
  }
  editor.window.SetBusy(false);
  editor.files.CloseFile(s.fileNum);
}

}  // namespace quorvel
