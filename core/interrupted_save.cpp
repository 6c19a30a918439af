#include "core/interrupted_save.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/checksum64.h"
#include "port/failure.h"

namespace quorvel {
namespace {

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

EndFinding Judge(FileServices& files, int16_t handle, int64_t length, const SaveRecord& record) {
  if (length > record.End())
    return {EndState::kUnrepairable, record, "bytes follow the record of that save", {}};
  if (length == record.End()) {
    std::string copy = files.ReadBytes(handle, record.CopyOffset(), record.TailLength());
    if (Checksum64(copy) == record.newTailSum)
      return {EndState::kFinishable, record, {}, std::move(copy)};
  }
  const std::string old =
      files.ReadBytes(handle, record.tailOffset, record.oldLength - record.tailOffset);
  if (Checksum64(old) == record.oldTailSum)
    return {EndState::kUndoable, record, {}, {}};
  return {EndState::kUnrepairable,
          record,
          "its record was cut short, and the names it would put back have changed",
          {}};
}

}  // namespace

EndFinding ExamineEnd(FileServices& files, int16_t handle, int64_t length) {
  if (!MayEndInRecord(length))
    return {};
  const int64_t span = RecordSearchSpan(length);
  const std::string end = files.ReadBytes(handle, length - span, span);
  if (const std::optional<SaveRecord> record = FindRecord(end, length))
    return Judge(files, handle, length, *record);
  if (AllZero(std::string_view(end).substr(end.size() - kRecordPage)))
    return {EndState::kZeroPage, {}, {}, {}};
  return {};
}

void AppendRecord(FileServices& files, int16_t handle, const SaveRecord& record,
                  std::string_view newTail) {
  files.WriteBytes(handle, record.at, HeaderAndZeros(record));
  // Where a file system may keep a larger size before the data below it, a copy that reached the
  // disk without its header would end the file in names no record accounts for.
  files.Flush(handle);
  files.WriteBytes(handle, record.CopyOffset(), newTail);
  files.Flush(handle);
}

void FinishFromRecord(FileServices& files, int16_t handle, const SaveRecord& record,
                      std::string_view newTail) {
  files.WriteBytes(handle, record.tailOffset, newTail);
  files.Flush(handle);
  files.SetFileLength(handle, record.newLength);
  files.Flush(handle);
}

void UndoRecord(FileServices& files, int16_t handle, const SaveRecord& record) {
  files.SetFileLength(handle, record.oldLength);
  files.Flush(handle);
}

namespace {

RecoveryResult Recover(FileServices& files, int16_t handle, const std::string& path) {
  try {
    files.OpenFile(path, file_mode::kRecords, handle, 1, {false, Access::kReadWrite});
  } catch (const Failure& failure) {
    if (failure.code() == failure_code::kLockedByOther)
      return {Recovery::kLeftAlone, "another program is using the file"};
    return {Recovery::kNotOpened, failure.what()};
  }
  // A file that can't be written is still examined, under a lock that reading alone may take.
  std::optional<Failure> cantWrite;
  try {
    files.EnsureWritable(handle);
  } catch (const Failure& failure) {
    cantWrite = failure;
  }
  try {
    files.Lock(handle, cantWrite ? LockKind::kShared : LockKind::kExclusive);
  } catch (const Failure& failure) {
    if (failure.code() != failure_code::kLockedByOther)
      throw;
    return {Recovery::kLeftAlone, "another program is using the file"};
  }
  const EndFinding found = ExamineEnd(files, handle, files.Length(handle));
  switch (found.state) {
    case EndState::kClean:
    case EndState::kZeroPage:
      return {};
    case EndState::kUnrepairable:
      return {Recovery::kLeftAlone, found.why};
    case EndState::kFinishable:
    case EndState::kUndoable:
      break;
  }
  if (cantWrite) {
    return {Recovery::kLeftAlone, std::string("the file can't be written (") + cantWrite->what() +
                                      "); once it can, open it again"};
  }
  if (found.state == EndState::kUndoable) {
    UndoRecord(files, handle, found.record);
    return {Recovery::kUndone, {}};
  }
  FinishFromRecord(files, handle, found.record, found.newTail);
  return {Recovery::kFinished, {}};
}

}  // namespace

RecoveryResult RecoverInterruptedSave(FileServices& files, const std::string& path) {
  const int16_t handle = files.NextFreeHandle();
  RecoveryResult result;
  try {
    result = Recover(files, handle, path);
  } catch (const Failure& failure) {
    result = {Recovery::kLeftAlone, failure.what()};
  }
  files.CloseFile(handle);
  return result;
}

std::string RecoveryText(const std::string& path, const RecoveryResult& result) {
  switch (result.outcome) {
    case Recovery::kNothing:
      return "The file " + path + " holds no save that was cut short.";
    case Recovery::kFinished:
      return "A save of the file " + path +
             " was cut short; it has now been finished, so the file holds the names that save "
             "wrote.";
    case Recovery::kUndone:
      return "A save of the file " + path +
             " was cut short before it changed any name; it has been undone, so the file is as "
             "it was before.";
    case Recovery::kNotOpened:
      return "The file " + path + " can't be opened: " + result.why + ".";
    case Recovery::kLeftAlone:
      break;
  }
  return "The file " + path +
         " holds a save that was cut short and can't be finished or undone: " + result.why +
         ". The file was left as it is.";
}

std::string InterruptedSaveLeftText(const std::string& path) {
  return "The file " + path +
         " holds a save that was cut short, so its names aren't read; it was left as it is.";
}

}  // namespace quorvel
