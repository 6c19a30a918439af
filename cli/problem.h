#pragma once

#include "core/command_outcomes.h"

namespace quorvel::cli {

// Why a file was not listed, checked or saved, as --json names it for a script to act on. The
// codes are stable: a script may compare them; the words beside them may change.
enum class Problem {
  kNotFound,          // nothing is at the path
  kNotOrdinaryFile,   // a folder, a FIFO, a socket or a device
  kInUse,             // another program holds the file: try again later
  kCantBeRead,        // the system refused to open or read it (access denied, say)
  kCantBeWritten,     // the system refused to write it (read-only file or file system, say)
  kTooLarge,          // longer than the editor reads
  kNotATrack,         // no names end the file
  kReadInPart,        // the scan stopped before it found every name
  kInterruptedSave,   // it holds a save that was cut short and is left as it is
  kIoError,           // the device failed to read or write
  kSaveRefused,       // a save would not give back a file that reads as these names
  kStrayBytes,        // a save would remove bytes that are not names; --allow-rewrite allows it
  kNamesShorter,      // the names would become shorter in total
  kNamesTooLong,      // the names would grow past what the editor counts
  kChangedElsewhere,  // another program changed it since it was read; nothing was written
  kMayBeDamaged,      // a write failed and so did putting the old bytes back
  kMoved,             // it was moved or deleted while the names were written
  kRewritten,         // check: a save without changes would rewrite its tail
  kMissingJam,        // check --jams: a name that is not a file under DIR
  kJamOutsideFolder,  // check --jams: a name that leads out of DIR through a symbolic link
  kUnreadableFolder,  // check --jams: a folder under DIR that can't be read
};

const char* ProblemCode(Problem problem);

// Why an open that did not list the file failed.
Problem ProblemOf(const OpenResult& opened);
// Why a save did not write the file.
Problem ProblemOf(const SaveResult& saved);

}  // namespace quorvel::cli
