#include <QApplication>
#include <QIcon>

#include "ui/app_windows.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.QuorvelEditor"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvel.ico")));
  quorvel::ui::ShowMainWindow();
  return QApplication::exec();
}
