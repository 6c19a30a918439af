#include "cli/terminal_port.h"

#include "cli/terminal_voice.h"
#include "port/failure.h"

namespace quorvel::cli {

int16_t TerminalPort::Tell(std::string words, int16_t flags) {
  const int16_t buttons = flags & message_box::kButtons;
  const bool ok =
      buttons == message_box::kOk || (acceptQuestions_ && buttons == message_box::kOkCancel);
  // A question is the command's to report, with what the user can do about it; one answered OK
  // was answered on the command line.
  const bool question = buttons == message_box::kOkCancel;
  lastMessage_ = std::move(words);
  if (!question) {
    if (holding_)
      held_.push_back(lastMessage_);
    else if (!quiet_)
      err_ << Diagnostic(path_, lastMessage_);
  }
  return ok ? message_box::kAnswerOk : message_box::kAnswerCancel;
}

int16_t TerminalPort::ShowMessage(const std::string& text, int16_t flags,
                                  const std::optional<std::string>&) {
  return Tell(TerminalWords(path_, text, nameField_), flags);
}

int16_t TerminalPort::ShowFileError(int16_t failureCode, const std::string&, int16_t flags,
                                    const std::string&) {
  return Tell(FailureWords(failureCode), flags);
}

// In a terminal a missing file is said to be missing, as every other command line tool says it.
void TerminalPort::TellNoOrdinaryFile(const std::string&, bool somethingThere) {
  Tell(somethingThere ? "is not an ordinary file" : "does not exist", message_box::kOk);
}

void TerminalPort::AddToLast(const std::string& words) {
  lastMessage_ += words;
  if (holding_ && !held_.empty())
    held_.back() += words;
}

void TerminalPort::ReplaceHeld(const std::string& words) {
  held_.assign(1, words);
  lastMessage_ = words;
}

void TerminalPort::Release() {
  holding_ = false;
  if (!quiet_) {
    for (const std::string& words : held_)
      err_ << Diagnostic(path_, words);
  }
  held_.clear();
}

}  // namespace quorvel::cli
