/*
 * A window without a screen for testing the editor's logic: commands change plain fields, and
 * dialogs are answered at once from queues the test fills beforehand. Each operation defined here
 * appends its name to one shared log before it acts, so a test can check the order as well as the
 * outcome. An answer is used up when it is given.
 */
#include "support/fake_window.h"

#include <utility>

#include "port/failure.h"

namespace quorvel::testing {
void PrintTo(const MessageCall& call, std::ostream* out) {
  *out << "{\"" << call.text << "\", " << call.flags << ", " << call.title.value_or("(no title)")
       << "}";
}

void FakeWindow::AskTrackFile(const std::string& filter) {
  calls.push_back("AskTrackFile");
  filters.push_back(filter);
  // An empty queue and a scripted nullopt both end as a cancel, and trackPath then keeps its
  // earlier value.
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
  // The box is already in messages here and its answer not yet picked, so the callback may still
  // queue one for this very box.
  if (whileABoxStands)
    whileABoxStands();
  const bool offersRetry = (flags & 7) == message_box::kRetryCancel;
  if (offersRetry && !retryAnswers.empty()) {
    const int16_t answer = retryAnswers.front();
    retryAnswers.pop_front();
    return answer;
  }
  // A Retry box whose own queue is empty takes its answer from here too, before falling back to
  // Cancel.
  if (!messageAnswers.empty()) {
    const int16_t answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }
  return offersRetry ? message_box::kAnswerCancel : message_box::kAnswerOk;
}

void FakeWindow::ListInsert(std::string_view text, int16_t index) {
  calls.push_back("ListInsert");
  list.Insert(text, index);
}

void FakeWindow::ListRemove(int16_t index) {
  calls.push_back("ListRemove");
  list.Remove(index);
}

std::string_view FakeWindow::ListItem(int16_t index) {
  calls.push_back("ListItem");
  return list.Select(index);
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
