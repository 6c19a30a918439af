#pragma once

#include <QWidget>

namespace quorvel::ui {

// Windows asks a program's windows whether it may log off or shut down, and the window answers
// only between commands: a save's writes always end first, as when Ctrl+C comes in a terminal.
// While one of these lives, Windows' shut-down screen says why the program makes it wait rather
// than calling it not responding. Windows only.
class SaveShutdownReason {
 public:
  explicit SaveShutdownReason(QWidget& window);
  ~SaveShutdownReason();
  SaveShutdownReason(const SaveShutdownReason&) = delete;
  SaveShutdownReason& operator=(const SaveShutdownReason&) = delete;

 private:
  WId window_;
};

}  // namespace quorvel::ui
