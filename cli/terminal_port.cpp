#include "cli/terminal_port.h"

#include <utility>

#include "port/failure.h"

namespace quorvel::cli {

int16_t TerminalPort::ShowMessage(const std::string& text, int16_t flags,
                                  const std::optional<std::string>& title) {
  err_ << title.value_or(kApplicationTitle) << ": " << text << '\n';
  const int16_t buttons = flags & message_box::kButtons;
  const bool ok =
      buttons == message_box::kOk || (acceptQuestions_ && buttons == message_box::kOkCancel);
  return ok ? message_box::kAnswerOk : message_box::kAnswerCancel;
}

void TerminalPort::ListInsert(std::string text, int16_t index) {
  if (index < 0 || index > static_cast<int>(list_.size()))
    throw Failure(failure_code::kInvalidIndex);
  list_.insert(list_.begin() + index, std::move(text));
}

void TerminalPort::ListRemove(int16_t index) {
  if (index < 0 || index >= static_cast<int>(list_.size()))
    throw Failure(failure_code::kInvalidIndex);
  list_.erase(list_.begin() + index);
  if (selected_ == index)
    selected_ = -1;
}

std::string_view TerminalPort::ListItem(int16_t index) {
  if (index < -1 || index >= static_cast<int>(list_.size()))
    throw Failure(failure_code::kInvalidIndex);
  selected_ = index;
  return index < 0 ? std::string_view() : list_[static_cast<std::size_t>(index)];
}

std::string TerminalPort::ListSelectedText() {
  return selected_ < 0 ? std::string() : list_.at(static_cast<std::size_t>(selected_));
}

}  // namespace quorvel::cli
