#pragma once

#include <ostream>
#include <string>

#include "core/list_only_port.h"

namespace quorvel::cli {

// The window port of a terminal: messages go to standard error, a question is never waited for
// (it is answered Cancel unless OK/Cancel questions were accepted beforehand, and Retry is never
// chosen), and the list lives in memory, with a selection and a name field.
class TerminalPort : public ListOnlyPort {
 public:
  TerminalPort(std::string path, std::ostream& err) : path_(std::move(path)), err_(err) {}

  // The text of the last message shown, for a command that reports it again in its own line.
  const std::string& lastMessage() const { return lastMessage_; }
  // From now on an OK/Cancel question is answered OK, as the user asked on the command line.
  void AcceptQuestions() { acceptQuestions_ = true; }

  std::string TrackPath() override { return path_; }
  int16_t ShowMessage(const std::string& text, int16_t flags,
                      const std::optional<std::string>& title) override;
  std::string NameFieldText() override { return nameField_; }
  void SetNameFieldText(const std::string& text) override { nameField_ = text; }
  bool KeepsEdits() const override { return false; }
  void TellNoOrdinaryFile(const std::string& asTold, bool somethingThere) override;

 private:
  std::string path_;
  std::ostream& err_;
  std::string nameField_;
  std::string lastMessage_;
  bool acceptQuestions_ = false;
};

}  // namespace quorvel::cli
