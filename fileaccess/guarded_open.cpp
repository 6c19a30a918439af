#include "fileaccess/guarded_open.h"

#include <utility>

#include "fileaccess/file_error_prompt.h"
#include "port/failure.h"

namespace quorvel {
namespace {

// The steps a Retry can go back to.
enum class Step {
  kNameTest,
  kOpenAsLookup,
  kLookup,
  kReplaceQuestion,
  kCreateQuestion,
  kHandle,
  kOpen
};

// Where the open can neither create nor empty the file and no question would come before it, the
// open is the lookup: an ordinary file it opens is one the lookup finds, and a call per file is
// saved. Whatever else it meets, the lookup settles, so it is told as it always was.
bool OpenCanLookUp(int16_t mode, int16_t create) {
  return create == kFalse && mode >= file_mode::kInput && mode <= file_mode::kBinary;
}

int16_t RecordLengthFor(int16_t mode, int16_t recordLength) {
  return mode == file_mode::kRecords ? recordLength : FileServices::kDefaultRecordLength;
}

bool AskedAndCancelled(WindowPort& window, const std::string& text, int16_t flags,
                       const std::string& title) {
  return window.ShowMessage(text, flags, title) == message_box::kAnswerCancel;
}

}  // namespace

bool HasRefusedPathCharacter(const std::string& path) {
  for (const char c : path) {
    if (c == ' ' || c == '*' || (c >= ';' && c <= '?') || c == '[' || c == ']')
      return true;
  }
  return false;
}

int16_t GuardedOpen(WindowPort& window, FileServices& files, const std::string& path, int16_t mode,
                    int16_t recordLength, int16_t confirm, int16_t create, OpenReport* report,
                    Access access, std::optional<LockKind> lock) {
  using message_box::kExclamation;
  using message_box::kOkCancel;
  Step step = Step::kNameTest;
  bool exists = false;
  int16_t handle = 0;
  std::optional<Failure> openFailure;  // of the open that was to be the lookup
  for (;;) {
    try {
      switch (step) {
        case Step::kNameTest:
          if (HasRefusedPathCharacter(path))
            throw Failure(failure_code::kBadFileName);
          step = OpenCanLookUp(mode, create) ? Step::kOpenAsLookup : Step::kLookup;
          continue;
        case Step::kOpenAsLookup:
          try {
            handle = files.NextFreeHandle();
            files.OpenFile(path, mode, handle, RecordLengthFor(mode, recordLength),
                           OpenIntent{false, access, lock});
            return handle;
          } catch (const Failure& failure) {
            openFailure = failure;
          }
          step = Step::kLookup;
          [[fallthrough]];
        case Step::kLookup: {
          // A Retry of a failed lookup looks up and opens again.
          const std::optional<Failure> failedOpen = std::exchange(openFailure, std::nullopt);
          exists = !files.FindFile(path).empty();
          if (exists && failedOpen) {
            step = handle == 0 ? Step::kHandle : Step::kOpen;
            throw *failedOpen;
          }
          step = Step::kReplaceQuestion;
        }
          [[fallthrough]];
        case Step::kReplaceQuestion:
          if (mode == file_mode::kOutput && exists && confirm != kFalse &&
              AskedAndCancelled(window, "Sostituire il contenuto di " + path + "?",
                                kExclamation | kOkCancel, "Sostituire il file?")) {
            return 0;
          }
          step = Step::kCreateQuestion;
          [[fallthrough]];
        case Step::kCreateQuestion:
          if (!exists) {
            if (create == kTrue && confirm != kFalse &&
                AskedAndCancelled(window,
                                  "Il file " + path + " non esiste. " + "Si desidera crearlo?",
                                  kOkCancel, "Creare il file?")) {
              return 0;
            }
            if (create == kFalse) {
              if (report)
                report->missing = true;
              return 0;
            }
          }
          step = Step::kHandle;
          [[fallthrough]];
        case Step::kHandle:
          handle = files.NextFreeHandle();
          step = Step::kOpen;
          [[fallthrough]];
        case Step::kOpen:
          if (mode < file_mode::kOutput || mode > file_mode::kBinary)
            return 0;
          files.OpenFile(path, mode, handle, RecordLengthFor(mode, recordLength),
                         OpenIntent{!exists, access, lock});
          return handle;
      }
    } catch (const Failure& failure) {
      const int16_t decision = FileErrorPrompt(window, failure.code());
      if (decision == prompt_result::kRetry)
        continue;
      if (report) {
        report->failure = failure;
        report->announced = decision != prompt_result::kNoMessage;
      }
      return 0;
    }
  }
}

}  // namespace quorvel
