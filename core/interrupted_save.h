#pragma once

// A save that survives a kill or a power loss, and the recovery of one that didn't finish.
//
// The calling sequence of a save (SaveTrack, tail_write_back.cpp), under the exclusive lock,
// once the file is checked unchanged and its old tail read, with the signals that would end the
// process held back (SignalHoldBack) from the first write to the last flush:
//
//   1. PlanRecord         the record goes on the first page boundary past both lengths
//   2. AppendRecord       header and zeros written, Flush: the header is on the disk before any
//                         byte it accounts for; then the copy of the new tail, Flush: the copy is
//                         whole before the tail in place is touched
//   3. FinishFromRecord   the new tail in place, Flush: the new names are on the disk before the
//                         record goes; then SetFileLength to the new length, Flush: the record is
//                         gone and the file ends where the new names end
//
// What a crash at each step leaves, and who finishes it:
//   - inside 2: the old file whole, and past it a record whose copy is missing or cut short:
//     kUndoable. The recovery cuts the file back to its old length. Where a power cut comes
//     before the header's flush, the end may instead hold zeros or a header that fails its
//     checksum: no record; a page of zeros at the end is kZeroPage, told and never touched.
//   - after 2 and inside 3: a whole record, the tail in place old, new or torn: kFinishable. The
//     recovery writes the copy in place and cuts the record, as 3 does; doing it twice is harmless.
//   - after 3: the new file.
// A failure that the save sees itself (not a crash) puts the old bytes back (Restore in
// tail_write_back.cpp) rather than leaving a record behind.
//
// The calling sequence of a recovery, which Open Track in the window and quorvel-cli set, rename
// and recover run before anything else:
//
//   1. ExamineEnd               reads only; a length that is not a whole number of pages holds no
//                               record and costs no read
//   2. RecoverInterruptedSave   opens for writing under the exclusive lock, examines again there,
//                               and calls UndoRecord (SetFileLength back to the old length, Flush)
//                               or FinishFromRecord (step 3 above); anything else, or a file it
//                               can't write, it leaves alone and says why
// Commands that only read (list, check) stop after 1 and name `quorvel-cli recover`. A crash
// during a recovery leaves a state from the list above, so the next recovery finishes it.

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
// Writes `newTail` in place, then cuts the file to its new length, which drops the record.
void FinishFromRecord(FileServices& files, int16_t handle, const SaveRecord& record,
                      std::string_view newTail);
// Cuts the file back to its old length, which drops the record and whatever of it was written.
void UndoRecord(FileServices& files, int16_t handle, const SaveRecord& record);

enum class Recovery { kNothing, kFinished, kUndone, kLeftAlone, kNotOpened };

struct RecoveryResult {
  Recovery outcome = Recovery::kNothing;
  std::string why;  // for kLeftAlone and kNotOpened
};

// Opens the file at `path` for writing under an exclusive lock and finishes or undoes a save cut
// short there. Leaves alone, and says why, what it can't repair or can't write.
RecoveryResult RecoverInterruptedSave(FileServices& files, const std::string& path);

// The sentences that tell the user what a recovery, or a command that only looked, found.
std::string RecoveryText(const std::string& path, const RecoveryResult& result);
std::string InterruptedSaveLeftText(const std::string& path);

}  // namespace quorvel
