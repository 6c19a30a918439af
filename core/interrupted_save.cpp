#include "core/interrupted_save.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "core/checksum64.h"
#include "port/failure.h"

namespace quorvel {
namespace {

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

// The file from the record's tail offset to its end, read once: what a save may have written.
// Bounded, as the record's fields are, by the longest tail a save writes.
class RecordSpan {
 public:
  RecordSpan(FileServices& files, int16_t handle, int64_t length, const SaveRecord& record)
      : from_(record.tailOffset),
        length_(length),
        bytes_(files.ReadBytes(handle, from_, length - from_)) {}
  // The bytes from `begin` up to `end`, as far as the file reaches.
  std::string_view Between(int64_t begin, int64_t end) const {
    end = std::min(end, length_);
    begin = std::min(begin, end);
    return std::string_view(bytes_).substr(static_cast<std::size_t>(begin - from_),
                                           static_cast<std::size_t>(end - begin));
  }

 private:
  int64_t from_;
  int64_t length_;
  std::string bytes_;
};

// Whether a copy that fails its checksum has a page its write never reached: a write cut short
// leaves whole pages of zeros, where a tail of names has none.
bool CopyCutShort(std::string_view copy, int64_t copyOffset) {
  // The first piece reaches the page boundary of the file that follows the copy's start.
  auto piece = static_cast<std::size_t>(kRecordPage - copyOffset % kRecordPage);
  for (std::size_t at = 0; at < copy.size(); at += piece, piece = kRecordPage) {
    if (AllZero(copy.substr(at, piece)))
      return true;
  }
  return false;
}

// Past the old end, up to the record, a save writes nothing but the part of the new tail that
// lies there.
bool ZerosOrTheNewTail(std::string_view gap, std::string_view newTailThere) {
  for (std::size_t i = 0; i < gap.size(); ++i) {
    if (gap[i] != '\0' && (i >= newTailThere.size() || gap[i] != newTailThere[i]))
      return false;
  }
  return true;
}

EndFinding Unrepairable(const SaveRecord& record, std::string why) {
  return {EndState::kUnrepairable, record, std::move(why), {}};
}

// Finishes or undoes only where every byte from the tail offset to the end is one the save wrote
// or found there: whatever else another program left is never written over or cut away.
EndFinding Judge(FileServices& files, int16_t handle, int64_t length, const SaveRecord& record) {
  if (length > record.End())
    return Unrepairable(record, "bytes follow the record of that save");
  const RecordSpan file(files, handle, length, record);
  const bool marked = file.Between(record.MarkOffset(),
                                   record.MarkOffset() + std::ssize(kInPlaceMark)) == kInPlaceMark;
  const int64_t zerosFrom = record.MarkOffset() + (marked ? std::ssize(kInPlaceMark) : 0);
  const int64_t zerosTo = length == record.End() ? record.CopyOffset() : length;
  if (!AllZero(file.Between(zerosFrom, zerosTo)))
    return Unrepairable(record, "its record holds bytes that save didn't write");

  const std::string_view oldTail = file.Between(record.tailOffset, record.oldLength);
  const std::string_view gap = file.Between(record.oldLength, record.at);
  const bool oldIntact = Checksum64(oldTail) == record.oldTailSum;
  const std::string_view copy =
      length == record.End() ? file.Between(record.CopyOffset(), record.End()) : "";
  if (length == record.End() && Checksum64(copy) == record.newTailSum) {
    const std::string_view newTailPastOldEnd =
        record.newLength > record.oldLength
            ? copy.substr(static_cast<std::size_t>(record.oldLength - record.tailOffset))
            : "";
    const bool untouched = oldIntact && AllZero(gap);
    const bool alreadyNew =
        file.Between(record.tailOffset, record.newLength) == copy &&
        AllZero(file.Between(std::max(record.oldLength, record.newLength), record.at));
    const bool beingWritten = marked && ZerosOrTheNewTail(gap, newTailPastOldEnd);
    if (!untouched && !alreadyNew && !beingWritten) {
      return Unrepairable(record,
                          "the bytes it would write over have changed since that save began");
    }
    return {EndState::kFinishable, record, {}, std::string(copy)};
  }
  // The mark goes down only once the copy is on the disk.
  if (marked)
    return Unrepairable(record, "its copy of the new names doesn't match its checksum");
  if (length == record.End() && !CopyCutShort(copy, record.CopyOffset())) {
    return Unrepairable(record,
                        "its record is whole, but its copy of the new names doesn't match its "
                        "checksum");
  }
  if (!AllZero(gap))
    return Unrepairable(record, "bytes that save didn't write follow the file's old end");
  if (!oldIntact) {
    return Unrepairable(record,
                        "its record was cut short, and the names it would put back have changed");
  }
  return {EndState::kUndoable, record, {}, {}};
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
  files.WriteBytes(handle, record.MarkOffset(), kInPlaceMark);
  files.Flush(handle);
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
      return {Recovery::kInUse, failure.what()};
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
    return {Recovery::kInUse, failure.what()};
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
    case Recovery::kInUse:
      return "The file " + path +
             " is in use by another program, so no save of it can be finished or undone now.";
    case Recovery::kLeftAlone:
      break;
  }
  return "The file " + path +
         " ends in the record of a save that can't be finished or undone: " + result.why +
         ". The file was left as it is.";
}

std::string InterruptedSaveLeftText(const std::string& path, const EndFinding& found) {
  if (found.state == EndState::kUnrepairable) {
    return "The file " + path + " ends in the record of a save that can't be finished or undone (" +
           found.why + "), so its names aren't read; it was left as it is.";
  }
  return "The file " + path +
         " holds a save that was cut short, so its names aren't read; it was left as it is.";
}

}  // namespace quorvel
