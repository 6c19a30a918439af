#pragma once

#include <string>

#include "core/selectable_list.h"
#include "port/window_port.h"

namespace quorvel {

// A window that keeps only its list and selection: for a scan whose findings nobody sees, and the
// base of the front ends without windows. Questions are answered Cancel.
class ListOnlyPort : public WindowPort {
 public:
  const SelectableList::Entries& list() const { return list_.entries(); }
  // A user's click on an entry.
  void Select(int16_t index) { list_.Select(index); }

  void AskTrackFile(const std::string&) override {}
  std::string TrackPath() override { return {}; }
  void SetBusy(bool) override {}
  void SetCaption(const std::string&) override {}
  int16_t ShowMessage(const std::string&, int16_t, const std::optional<std::string>&) override {
    return message_box::kAnswerCancel;
  }
  void ListInsert(std::string_view text, int16_t index) override { list_.Insert(text, index); }
  void ListRemove(int16_t index) override { list_.Remove(index); }
  std::string_view ListItem(int16_t index) override { return list_.Select(index); }
  std::string ListSelectedText() override { return list_.SelectedText(); }
  int16_t ListSelectedIndex() override { return list_.selected(); }
  std::string NameFieldText() override { return {}; }
  void SetNameFieldText(const std::string&) override {}
  void FocusNameField() override {}
  void SetDifferenceText(const std::string&) override {}
  void SetSaveEnabled(bool) override {}
  void SetUpdateVisible(bool) override {}

 private:
  SelectableList list_;
};

}  // namespace quorvel
