#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/list_only_port.h"

namespace quorvel::cli {

// The window port of a terminal: each message becomes one diagnostic line in the terminal's
// words, a question is never waited for (it is answered Cancel unless OK/Cancel questions were
// accepted beforehand, and Retry is never chosen), and the list lives in memory, with a
// selection and a name field. A quiet port only keeps its lines, for a command that reports
// them in its own results.
class TerminalPort : public ListOnlyPort {
 public:
  TerminalPort(std::string path, std::ostream& err, bool quiet)
      : path_(std::move(path)), err_(err), quiet_(quiet) {}

  // The words of the last message, for a command that reports it again in its own line.
  const std::string& lastMessage() const { return lastMessage_; }
  // From now on an OK/Cancel question is answered OK, as the user asked on the command line.
  void AcceptQuestions() { acceptQuestions_ = true; }
  // Keeps the lines back until Release, so that the last can still be added to.
  void Hold() { holding_ = true; }
  void AddToLast(const std::string& words);
  std::size_t heldLines() const { return held_.size(); }
  // Says in one line what the held lines said.
  void ReplaceHeld(const std::string& words);
  void Release();

  std::string TrackPath() override { return path_; }
  int16_t ShowMessage(const std::string& text, int16_t flags,
                      const std::optional<std::string>& title) override;
  int16_t ShowFileError(int16_t failureCode, const std::string& text, int16_t flags,
                        const std::string& title) override;
  std::string NameFieldText() override { return nameField_; }
  void SetNameFieldText(const std::string& text) override { nameField_ = text; }
  bool KeepsEdits() const override { return false; }
  bool TestsPathCharacters() const override { return false; }
  void TellNoOrdinaryFile(const std::string& asTold, bool somethingThere) override;

 private:
  int16_t Tell(std::string words, int16_t flags);

  std::string path_;
  std::ostream& err_;
  bool quiet_;
  bool holding_ = false;
  std::vector<std::string> held_;
  std::string nameField_;
  std::string lastMessage_;
  bool acceptQuestions_ = false;
};

}  // namespace quorvel::cli
