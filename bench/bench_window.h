#pragma once

#include <deque>
#include <string>
#include <utility>

#include "core/window_port.h"

namespace quorvel::bench {

// The least a window can do, so that the benchmarks weigh the logic and the file services.
class BenchWindow : public WindowPort {
 public:
  std::string path;
  std::deque<std::string> list;
  int messages = 0;

  void AskTrackFile(const std::string&) override {}
  std::string TrackPath() override { return path; }
  void SetBusy(bool) override {}
  void SetCaption(const std::string&) override {}
  int16_t ShowMessage(const std::string&, int16_t, const std::optional<std::string>&) override {
    ++messages;
    return message_box::kAnswerOk;
  }
  void ListInsert(std::string text, int16_t index) override {
    list.insert(list.begin() + index, std::move(text));
  }
  void ListRemove(int16_t index) override { list.erase(list.begin() + index); }
  std::string_view ListItem(int16_t index) override {
    return index < 0 ? std::string_view() : list[static_cast<std::size_t>(index)];
  }
  std::string ListSelectedText() override { return {}; }
  int16_t ListSelectedIndex() override { return -1; }
  std::string NameFieldText() override { return {}; }
  void SetNameFieldText(const std::string&) override {}
  void FocusNameField() override {}
  void SetDifferenceText(const std::string&) override {}
  void SetSaveEnabled(bool) override {}
  void SetUpdateVisible(bool) override {}
};

}  // namespace quorvel::bench
