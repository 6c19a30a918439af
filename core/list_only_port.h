#pragma once

#include <deque>
#include <string>

#include "port/window_port.h"

namespace quorvel {

// A window that keeps only its list: for a scan whose findings nobody sees, and the base of the
// front ends without windows. Questions are answered Cancel. The list takes a name at its front,
// as a scan inserts them, in constant time.
class ListOnlyPort : public WindowPort {
 public:
  const std::deque<std::string>& list() const { return list_; }

  void AskTrackFile(const std::string&) override {}
  std::string TrackPath() override { return {}; }
  void SetBusy(bool) override {}
  void SetCaption(const std::string&) override {}
  int16_t ShowMessage(const std::string&, int16_t, const std::optional<std::string>&) override {
    return message_box::kAnswerCancel;
  }
  void ListInsert(std::string text, int16_t index) override;
  void ListRemove(int16_t index) override;
  std::string_view ListItem(int16_t index) override;
  std::string ListSelectedText() override { return {}; }
  int16_t ListSelectedIndex() override { return -1; }
  std::string NameFieldText() override { return {}; }
  void SetNameFieldText(const std::string&) override {}
  void FocusNameField() override {}
  void SetDifferenceText(const std::string&) override {}
  void SetSaveEnabled(bool) override {}
  void SetUpdateVisible(bool) override {}

 private:
  // A scan inserts every name at the front.
  std::deque<std::string> list_;
};

}  // namespace quorvel
