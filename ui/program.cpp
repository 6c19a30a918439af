#include "ui/program.h"

#include <QApplication>
#include <QPointer>

#include "ui/form1.h"
#include "ui/form_about.h"

namespace quorvel::ui {
namespace {

template <typename Window>
Window& ShowOnce(QPointer<Window>& window) {
  if (!window)
    window = new Window;
  window->show();
  window->raise();
  window->activateWindow();
  return *window;
}

}  // namespace

void SetUpApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.QuorvelEditor"));
  QApplication::setWindowIcon(ProgramIcon());
}

// Read from the PNG copies of the icon's images: Qt decodes those itself, without a plug-in.
QIcon ProgramIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/quorvel-16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/quorvel-32.png"), QSize(32, 32));
  return icon;
}

Form1& ShowMainWindow() {
  static QPointer<Form1> mainWindow;
  return ShowOnce(mainWindow);
}

FormAbout& ShowAboutWindow() {
  static QPointer<FormAbout> aboutWindow;
  return ShowOnce(aboutWindow);
}

}  // namespace quorvel::ui
