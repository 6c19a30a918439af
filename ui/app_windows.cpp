/*
 * Holds each window in a function-local static pointer and hands it to one shared helper.
 */
#include "ui/app_windows.h"

#include <QPointer>

#include "ui/form1.h"
#include "ui/form_about.h"

namespace quorvel::ui {
namespace {

template <typename Window>
Window& ShowOnce(QPointer<Window>& window) {
  // QPointer becomes null when its window is deleted, so reopening builds a new one.
  if (!window)
    window = new Window;
  window->show();
  window->raise();
  window->activateWindow();
  return *window;
}

}  // namespace

Form1& ShowMainWindow() {
  static QPointer<Form1> mainWindow;
  return ShowOnce(mainWindow);
}

FormAbout& ShowAboutWindow() {
  static QPointer<FormAbout> aboutWindow;
  return ShowOnce(aboutWindow);
}

}  // namespace quorvel::ui
