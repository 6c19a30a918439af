#include "ui/program.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QSettings>

#include "ui/form1.h"
#include "ui/form_about.h"
#include "ui/twips_layout.h"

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

// The program keeps no settings, yet Qt's file dialog reads and writes its history and last folder
// through QSettings. Below /dev/null no file can be made, so the dialog finds nothing and keeps
// nothing.
void KeepNoSettings() {
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
  }
}

// The About window is a dialog to assistive tools too, not a nameless "filler" pane.
QAccessibleInterface* AboutWindowAsDialog(const QString& className, QObject* object) {
  if (className != QLatin1String(FormAbout::staticMetaObject.className()) || !object ||
      !object->isWidgetType()) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
}

}  // namespace

void SetUpApplication() {
  KeepNoSettings();
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.QuorvelEditor"));
  QApplication::setWindowIcon(ProgramIcon());
  QAccessible::installFactory(AboutWindowAsDialog);
  // The menus, the file dialog and the message boxes draw in the windows' face too, not in
  // whatever fontconfig calls sans-serif (on a bare Debian, a monospace face).
#ifdef Q_OS_WIN
  AddShippedDialogFace();
#endif
  QApplication::setFont(DialogFont(8.25, false));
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
