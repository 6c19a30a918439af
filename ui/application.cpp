#include "ui/application.h"

#include <QApplication>
#include <QIcon>

namespace quorvel::ui {

void SetUpApplication() {
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.QuorvelEditor"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorvel.ico")));
}

}  // namespace quorvel::ui
