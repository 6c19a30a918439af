/*
 * Looks a failure code up in a fixed set of texts and, where it finds one, shows it in a box and
 * maps the button pressed to a result the caller can act on. The lookup stands apart from the box,
 * so text and flags can be had without showing anything, and a code without a text never reaches
 * the window.
 */
#include "fileaccess/file_error_prompt.h"

#include "port/failure.h"

namespace quorvel {

// The texts are the original program's, in Italian, and kept so on purpose: users know these
// boxes by them, and the tests pin each one as it stands.
std::optional<FileErrorMessage> FileErrorMessageFor(int16_t failureCode) {
  using namespace message_box;
  using namespace failure_code;
  constexpr int16_t kWarn = kExclamation | kOk;
  switch (failureCode) {
    case kBadFileNameOrNumber:
    case kBadFileName:
      return FileErrorMessage{"Nome di file non valido.", kWarn};
    case kBadFileMode:
      return FileErrorMessage{"Impossibile aprire il file con questa modalità di accesso.", kWarn};
    case kFileAlreadyOpen:
      return FileErrorMessage{"Il file è già aperto.", kWarn};
    case kDeviceIo:
      return FileErrorMessage{"Disco pieno.", kWarn};
    case kInputPastEnd:
      return FileErrorMessage{std::string("Il file ha un indicatore di fine file non valido ") +
                                  "o si è cercato di leggere oltre " + "l'indicatore di fine file.",
                              kWarn};
    // The one box with a Retry button; the others offer OK alone, which FileErrorPrompt turns into
    // kGiveUp.
    case kDeviceUnavailable:
      return FileErrorMessage{"La periferica non è disponibile.", kExclamation | kRetryCancel};
    case kDiskNotReady:
      return FileErrorMessage{"Disco non pronto.", kWarn};
    case kPathNotFound:
      return FileErrorMessage{"Il percorso non esiste.", kWarn};
    default:
      return std::nullopt;
  }
}

int16_t FileErrorPrompt(WindowPort& window, int16_t failureCode) {
  const auto message = FileErrorMessageFor(failureCode);
  if (!message)
    return prompt_result::kNoMessage;
  switch (window.ShowMessage(message->text, message->flags, kFileErrorTitle)) {
    case message_box::kAnswerRetry:
      return prompt_result::kRetry;
    case message_box::kAnswerIgnore:
      return prompt_result::kIgnore;
    case message_box::kAnswerOk:
    case message_box::kAnswerCancel:
    case message_box::kAnswerAbort:
      return prompt_result::kGiveUp;
    // An answer that matches no known button gives the same result as a code without a message, so
    // kNoMessage alone does not tell whether a box was shown.
    default:
      return prompt_result::kNoMessage;
  }
}

}  // namespace quorvel
