#include "cli/terminal_port.h"

namespace quorvel::cli {

int16_t TerminalPort::ShowMessage(const std::string& text, int16_t flags,
                                  const std::optional<std::string>& title) {
  err_ << title.value_or(kApplicationTitle) << ": " << text << '\n';
  const int16_t buttons = flags & message_box::kButtons;
  const bool ok =
      buttons == message_box::kOk || (acceptQuestions_ && buttons == message_box::kOkCancel);
  return ok ? message_box::kAnswerOk : message_box::kAnswerCancel;
}

void TerminalPort::ListRemove(int16_t index) {
  ListOnlyPort::ListRemove(index);
  if (selected_ == index)
    selected_ = -1;
  else if (selected_ > index)
    --selected_;
}

std::string_view TerminalPort::ListItem(int16_t index) {
  const std::string_view text = ListOnlyPort::ListItem(index);
  selected_ = index;
  return text;
}

std::string TerminalPort::ListSelectedText() {
  return selected_ < 0 ? std::string() : list().at(static_cast<std::size_t>(selected_));
}

}  // namespace quorvel::cli
