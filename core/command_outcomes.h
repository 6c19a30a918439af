#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// What Open Track did. The window has already told the user; a front end without one reports
// from this instead.
enum class OpenOutcome {
  kCancelled,        // the dialog was cancelled
  kListed,           // the names are listed and the caption names the file
  kNotATrack,        // told "is't a track file"; names found before the scan gave up stay listed
  kNotOpened,        // the file could not be opened or read at all; nothing changed
  kInUse,            // another program is writing it; nothing changed
  kTooLong,          // longer than positions of 32 bits reach; nothing changed
  kAbandoned,        // the scan stopped part-way; the names found so far are listed
  kInterruptedSave,  // holds a save cut short that was not finished or undone; nothing changed
};

// What Open Track did with a save of the file that was cut short, before it read the names.
enum class MendedSave { kNone, kFinished, kUndone };

struct OpenResult {
  OpenOutcome outcome = OpenOutcome::kCancelled;
  int64_t fileLength = 0;  // as found at the open, when the file was opened
  std::string reason;      // why the file was not opened or the scan stopped
  int16_t failure = 0;     // the failure code behind that reason, 0 where none was
  MendedSave mended = MendedSave::kNone;
  bool listReplaced = false;  // the list was emptied for this file's names
  // Ends in a page of zeros, as a save cut short leaves a file on a file system that may keep a
  // file's new size without its data.
  bool endsInZeroPage = false;
};

// What keeps Save from writing at all, found before anything is touched.
enum class SaveRefusal {
  kNone,
  kTailUnread,          // the bytes to compare against could not be read
  kPrintableSeparator,  // the names would run together
  kTrailerIsName,       // a trailer of ".jam" reads as a name; Save would add it again
  kWouldNotReadBack,    // the saved file would not scan back to the listed names
  kRewriteDeclined,     // the user kept bytes that are not names from being removed
};

enum class SaveOutcome {
  kSaved,             // the new tail is on the disk
  kRefused,           // nothing was written; see the refusal
  kGone,              // the file no longer exists
  kInUse,             // another program holds the file; nothing was written
  kChangedElsewhere,  // another program changed the file since it was read; nothing was written
  kFailed,            // the file could not be opened or written; it is as it was
  kMayBeDamaged,      // a write failed and so did putting the old bytes back
  kWrittenElsewhere,  // the file was moved or deleted while being written: the path lacks the names
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::kFailed;
  SaveRefusal refusal = SaveRefusal::kNone;
};

}  // namespace quorvel
