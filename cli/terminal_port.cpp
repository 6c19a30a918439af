#include "cli/terminal_port.h"

namespace quorvel::cli {

int16_t TerminalPort::ShowMessage(const std::string& text, int16_t flags,
                                  const std::optional<std::string>& title) {
  err_ << title.value_or(kApplicationTitle) << ": " << text << '\n';
  lastMessage_ = text;
  const int16_t buttons = flags & message_box::kButtons;
  const bool ok =
      buttons == message_box::kOk || (acceptQuestions_ && buttons == message_box::kOkCancel);
  return ok ? message_box::kAnswerOk : message_box::kAnswerCancel;
}

// In a terminal a missing file is said to be missing, as every other command line tool says it.
void TerminalPort::TellNoOrdinaryFile(const std::string&, bool somethingThere) {
  ShowMessage(
      "The file " + path_ + (somethingThere ? " is not an ordinary file." : " does not exist."),
      message_box::kOk, std::nullopt);
}

}  // namespace quorvel::cli
