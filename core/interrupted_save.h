#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/save_record.h"
#include "fileaccess/file_services.h"

namespace quorvel {

// What the end of a file tells of a save that was cut short.
enum class EndState {
  kClean,         // no record: the file is as a finished save or another program left it
  kZeroPage,      // no record, but the file ends in a page of zeros, as a record's lost header
  kFinishable,    // a whole record: the save can be finished from it
  kUndoable,      // a record cut short before the save changed anything: cutting it undoes it
  kUnrepairable,  // a record that can be neither; `why` says what is wrong
};

struct EndFinding {
  EndState state = EndState::kClean;
  SaveRecord record;
  std::string why;
  std::string newTail;  // the record's copy, checked, where the save can be finished
};

// Reads the end of the file open under `handle`, `length` bytes long; never writes.
EndFinding ExamineEnd(FileServices& files, int16_t handle, int64_t length);

// The save's steps around a record, each flushed before the next begins, so that a crash between
// any two leaves a file that ExamineEnd tells how to mend.
// Appends the record: its header and zeros first, flushed, then the copy of `newTail`.
void AppendRecord(FileServices& files, int16_t handle, const SaveRecord& record,
                  std::string_view newTail);
// Marks the record, then writes `newTail` in place, then cuts the file to its new length, which
// drops the record.
void FinishFromRecord(FileServices& files, int16_t handle, const SaveRecord& record,
                      std::string_view newTail);
// Cuts the file back to its old length, which drops the record and whatever of it was written.
void UndoRecord(FileServices& files, int16_t handle, const SaveRecord& record);

enum class Recovery { kNothing, kFinished, kUndone, kLeftAlone, kInUse, kNotOpened };

struct RecoveryResult {
  Recovery outcome = Recovery::kNothing;
  std::string why;  // for kLeftAlone, kInUse and kNotOpened
};

// Opens the file at `path` for writing under an exclusive lock, as a save takes it, and finishes
// or undoes a save cut short there. Leaves alone, and says why, what it can't repair or can't
// write, and a file another program holds a lock on.
RecoveryResult RecoverInterruptedSave(FileServices& files, const std::string& path);

// The sentences that tell the user what a recovery, or a command that only looked, found.
std::string RecoveryText(const std::string& path, const RecoveryResult& result);
// What a command that never writes tells of a file whose end `found` is neither clean nor a page
// of zeros.
std::string InterruptedSaveLeftText(const std::string& path, const EndFinding& found);

}  // namespace quorvel
