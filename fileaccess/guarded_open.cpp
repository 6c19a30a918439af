#include "fileaccess/guarded_open.h"

#include "fileaccess/file_error_prompt.h"
#include "port/failure.h"

namespace quorvel {
namespace {

// The steps a Retry can go back to.
enum class Step { kNameTest, kLookup, kReplaceQuestion, kCreateQuestion, kHandle, kOpen };

bool AskedAndCancelled(WindowPort& window, const std::string& text, int16_t flags,
                       const std::string& title) {
  return window.ShowMessage(text, flags, title) == message_box::kAnswerCancel;
}

}  // namespace

bool HasRefusedPathCharacter(const std::string& path) {
  for (const unsigned char c : path) {
    if (c == ' ' || c == '*' || (c >= ';' && c <= '?') || c == '[' || c == ']')
      return true;
  }
  return false;
}

int16_t GuardedOpen(WindowPort& window, FileServices& files, const std::string& path, int16_t mode,
                    int16_t recordLength, int16_t confirm, int16_t create, OpenReport* report,
                    Access access) {
  using message_box::kExclamation;
  using message_box::kOkCancel;
  Step step = Step::kNameTest;
  bool exists = false;
  int16_t handle = 0;
  for (;;) {
    try {
      switch (step) {
        case Step::kNameTest:
          if (HasRefusedPathCharacter(path))
            throw Failure(failure_code::kBadFileName);
          step = Step::kLookup;
          [[fallthrough]];
        case Step::kLookup:
          exists = !files.FindFile(path).empty();
          step = Step::kReplaceQuestion;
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
          files.OpenFile(
              path, mode, handle,
              mode == file_mode::kRecords ? recordLength : FileServices::kDefaultRecordLength,
              OpenIntent{!exists, access});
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
