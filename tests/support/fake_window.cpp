#include "support/fake_window.h"

#include <utility>

#include "port/failure.h"

namespace quorvel::testing {
namespace {
constexpr int16_t kBadIndex = 381;
}

void PrintTo(const MessageCall& call, std::ostream* out) {
  *out << "{\"" << call.text << "\", " << call.flags << ", " << call.title.value_or("(no title)")
       << "}";
}

void FakeWindow::AskTrackFile(const std::string& filter) {
  calls.push_back("AskTrackFile");
  filters.push_back(filter);
  std::optional<std::string> answer;
  if (!dialogAnswers.empty()) {
    answer = dialogAnswers.front();
    dialogAnswers.pop_front();
  }
  if (!answer)
    throw Failure(failure_code::kCancelled);
  trackPath = *answer;
}

void FakeWindow::SetBusy(bool on) {
  calls.push_back(on ? "SetBusy(true)" : "SetBusy(false)");
  busy = on;
}

void FakeWindow::SetCaption(const std::string& text) {
  calls.push_back("SetCaption");
  caption = text;
}

int16_t FakeWindow::ShowMessage(const std::string& text, int16_t flags,
                                const std::optional<std::string>& title) {
  calls.push_back("ShowMessage");
  messages.push_back({text, flags, title});
  if (!messageAnswers.empty()) {
    const int16_t answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  const bool offersRetry = (flags & 7) == message_box::kRetryCancel;
  return offersRetry ? message_box::kAnswerCancel : message_box::kAnswerOk;
}

void FakeWindow::ListInsert(std::string text, int16_t index) {
  calls.push_back("ListInsert");
  if (index < 0 || index > static_cast<int>(list.size()))
    throw Failure(kBadIndex);
  list.insert(list.begin() + index, std::move(text));
}

void FakeWindow::ListRemove(int16_t index) {
  calls.push_back("ListRemove");
  if (index < 0 || index >= static_cast<int>(list.size()))
    throw Failure(kBadIndex);
  list.erase(list.begin() + index);
  if (selected == index)
    selected = -1;
  if (selected > index)
    --selected;
}

std::string_view FakeWindow::ListItem(int16_t index) {
  calls.push_back("ListItem");
  if (index < -1 || index >= static_cast<int>(list.size()))
    throw Failure(kBadIndex);
  selected = index;
  return index == -1 ? std::string_view() : list[static_cast<std::size_t>(index)];
}

std::string FakeWindow::ListSelectedText() {
  return selected < 0 ? std::string() : list.at(static_cast<std::size_t>(selected));
}

void FakeWindow::SetNameFieldText(const std::string& text) {
  calls.push_back("SetNameFieldText");
  nameField = text;
}

void FakeWindow::FocusNameField() {
  calls.push_back("FocusNameField");
  nameFieldFocused = true;
}

void FakeWindow::SetDifferenceText(const std::string& text) {
  calls.push_back("SetDifferenceText");
  difference = text;
}

void FakeWindow::SetSaveEnabled(bool on) {
  calls.push_back(on ? "SetSaveEnabled(true)" : "SetSaveEnabled(false)");
  saveEnabled = on;
}

void FakeWindow::SetUpdateVisible(bool on) {
  calls.push_back(on ? "SetUpdateVisible(true)" : "SetUpdateVisible(false)");
  updateVisible = on;
}

}  // namespace quorvel::testing
