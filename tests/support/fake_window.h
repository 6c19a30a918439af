#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/selectable_list.h"
#include "port/window_port.h"

namespace quorvel::testing {

struct MessageCall {
  std::string text;
  int16_t flags = 0;
  std::optional<std::string> title;
  friend bool operator==(const MessageCall&, const MessageCall&) = default;
};

void PrintTo(const MessageCall& call, std::ostream* out);

// A window that records what the logic does to it and answers dialogs from a script.
class FakeWindow : public WindowPort {
 public:
  // Script: paths the open-file dialog returns (nullopt cancels), and message box answers.
  // Without a scripted answer a box answers OK, or Cancel where it offers Retry.
  std::deque<std::optional<std::string>> dialogAnswers;
  std::deque<int16_t> messageAnswers;
  // Answers to boxes that offer Retry, taken before messageAnswers: a question asked on the way
  // leaves them alone.
  std::deque<int16_t> retryAnswers;
  // Runs while each box stands, before it is answered: what another program does meanwhile.
  std::function<void()> whileABoxStands;

  // What the window shows.
  SelectableList list;
  std::string nameField;
  std::string difference = "0";
  std::string caption = "Quorvel Editor";
  bool saveEnabled = false;
  bool updateVisible = false;
  bool busy = false;
  bool nameFieldFocused = false;
  std::string trackPath;
  std::vector<MessageCall> messages;
  std::vector<std::string> filters;
  std::vector<std::string> calls;  // operation names in order, for ordering checks

  std::vector<std::string> names() const { return {list.entries().begin(), list.entries().end()}; }
  // A user's click on an entry.
  void Select(int16_t index) { list.Select(index); }

  void AskTrackFile(const std::string& filter) override;
  std::string TrackPath() override { return trackPath; }
  void SetBusy(bool on) override;
  void SetCaption(const std::string& text) override;
  int16_t ShowMessage(const std::string& text, int16_t flags,
                      const std::optional<std::string>& title) override;
  void ListInsert(std::string_view text, int16_t index) override;
  void ListRemove(int16_t index) override;
  std::string_view ListItem(int16_t index) override;
  std::string ListSelectedText() override { return list.SelectedText(); }
  int16_t ListSelectedIndex() override { return list.selected(); }
  std::string NameFieldText() override { return nameField; }
  void SetNameFieldText(const std::string& text) override;
  void FocusNameField() override;
  void SetDifferenceText(const std::string& text) override;
  void SetSaveEnabled(bool on) override;
  void SetUpdateVisible(bool on) override;
};

}  // namespace quorvel::testing
