#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "port/window_port.h"

namespace quorvel::cli {

// The window port of a terminal: messages go to standard error, a question is never waited for
// (it is answered Cancel unless OK/Cancel questions were accepted beforehand, and Retry is never
// chosen), and the list lives in memory.
class TerminalPort : public WindowPort {
 public:
  TerminalPort(std::string path, std::ostream& err) : path_(std::move(path)), err_(err) {}

  const std::vector<std::string>& list() const { return list_; }
  bool saveEnabled() const { return saveEnabled_; }
  // From now on an OK/Cancel question is answered OK, as the user asked on the command line.
  void AcceptQuestions() { acceptQuestions_ = true; }
  // A user's click on an entry.
  void Select(int index) { selected_ = index; }

  void AskTrackFile(const std::string&) override {}
  std::string TrackPath() override { return path_; }
  void SetBusy(bool) override {}
  void SetCaption(const std::string&) override {}
  int16_t ShowMessage(const std::string& text, int16_t flags,
                      const std::optional<std::string>& title) override;
  void ListInsert(std::string text, int16_t index) override;
  void ListRemove(int16_t index) override;
  std::string_view ListItem(int16_t index) override;
  std::string ListSelectedText() override;
  int16_t ListSelectedIndex() override { return static_cast<int16_t>(selected_); }
  std::string NameFieldText() override { return nameField_; }
  void SetNameFieldText(const std::string& text) override { nameField_ = text; }
  void FocusNameField() override {}
  void SetDifferenceText(const std::string&) override {}
  void SetSaveEnabled(bool enabled) override { saveEnabled_ = enabled; }
  void SetUpdateVisible(bool) override {}

 private:
  std::string path_;
  std::ostream& err_;
  std::vector<std::string> list_;
  int selected_ = -1;
  std::string nameField_;
  bool acceptQuestions_ = false;
  bool saveEnabled_ = false;
};

}  // namespace quorvel::cli
