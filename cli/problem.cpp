/*
 * Turns the results of opening and saving into the Problem values that commands report, and those
 * into their code texts. Where an outcome alone is too coarse, the ProblemOf overloads look
 * further, at the failure code of an open or the refusal of a save. Both expect a result that
 * failed: a successful one falls through to the last return and would be named as a problem.
 */
#include "cli/problem.h"

#include "port/failure.h"

namespace quorvel::cli {
namespace {

Problem ProblemOfFailure(int16_t failure) {
  switch (failure) {
    case failure_code::kPathNotFound:
      return Problem::kNotFound;
    case failure_code::kNotOrdinaryFile:
      return Problem::kNotOrdinaryFile;
    case failure_code::kLockedByOther:
      return Problem::kInUse;
    case failure_code::kDeviceError:
    case failure_code::kDeviceIo:
      return Problem::kIoError;
    // Any code without a case of its own counts as a refusal by the system to read the file.
    default:
      return Problem::kCantBeRead;
  }
}

}  // namespace

// The texts are literals, so the pointer stays valid for the whole run. A Problem added without a
// case here would come out as "unreadable folder".
const char* ProblemCode(Problem problem) {
  switch (problem) {
    case Problem::kNotFound:
      return "not found";
    case Problem::kNotOrdinaryFile:
      return "not an ordinary file";
    case Problem::kInUse:
      return "in use";
    case Problem::kCantBeRead:
      return "can't be read";
    case Problem::kCantBeWritten:
      return "can't be written";
    case Problem::kTooLarge:
      return "too large";
    case Problem::kNotATrack:
      return "not a track file";
    case Problem::kReadInPart:
      return "read in part";
    case Problem::kInterruptedSave:
      return "interrupted save";
    case Problem::kIoError:
      return "I/O error";
    case Problem::kSaveRefused:
      return "save refused";
    case Problem::kStrayBytes:
      return "bytes that are not names";
    case Problem::kNamesShorter:
      return "names shorter";
    case Problem::kNamesTooLong:
      return "names too long";
    case Problem::kChangedElsewhere:
      return "changed by another program";
    case Problem::kMayBeDamaged:
      return "may be damaged";
    case Problem::kMoved:
      return "moved while saved";
    case Problem::kRewritten:
      return "rewritten by a save";
    case Problem::kMissingJam:
      return "missing jam";
    case Problem::kJamOutsideFolder:
      return "jam outside folder";
    case Problem::kUnreadableFolder:
      break;
  }
  return "unreadable folder";
}

// Ask only about an open that did not list the file, since kListed gives kNotATrack here.
Problem ProblemOf(const OpenResult& opened) {
  switch (opened.outcome) {
    case OpenOutcome::kInUse:
      return Problem::kInUse;
    case OpenOutcome::kTooLong:
      return Problem::kTooLarge;
    case OpenOutcome::kAbandoned:
      // A failing device is what a script must hear of, not that the names were cut off by it.
      return ProblemOfFailure(opened.failure) == Problem::kIoError ? Problem::kIoError
                                                                   : Problem::kReadInPart;
    case OpenOutcome::kInterruptedSave:
      return Problem::kInterruptedSave;
    case OpenOutcome::kNotOpened:
      // A lock can show up in two ways: as the outcome kInUse, or as kNotOpened with the failure
      // kLockedByOther. Both end as Problem::kInUse, so a script sees one code.
      return ProblemOfFailure(opened.failure);
    case OpenOutcome::kNotATrack:
    case OpenOutcome::kListed:
    case OpenOutcome::kCancelled:
      break;
  }
  return Problem::kNotATrack;
}

Problem ProblemOf(const SaveResult& saved) {
  switch (saved.outcome) {
    case SaveOutcome::kRefused:
      // A declined rewrite is kept apart from other refusals because the caller can lift it with
      // --allow-rewrite.
      return saved.refusal == SaveRefusal::kRewriteDeclined ? Problem::kStrayBytes
                                                            : Problem::kSaveRefused;
    case SaveOutcome::kGone:
      return Problem::kNotFound;
    case SaveOutcome::kInUse:
      return Problem::kInUse;
    case SaveOutcome::kChangedElsewhere:
      return Problem::kChangedElsewhere;
    case SaveOutcome::kMayBeDamaged:
      return Problem::kMayBeDamaged;
    case SaveOutcome::kWrittenElsewhere:
      return Problem::kMoved;
    // kSaved shares this exit with kFailed, so check for success before asking.
    case SaveOutcome::kFailed:
    case SaveOutcome::kSaved:
      break;
  }
  return Problem::kCantBeWritten;
}

}  // namespace quorvel::cli
