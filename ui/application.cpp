#include "ui/application.h"

#include <QApplication>

namespace quorvel::ui {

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

}  // namespace quorvel::ui
