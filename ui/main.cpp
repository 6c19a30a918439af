#include <QApplication>

#include "ui/app_windows.h"
#include "ui/application.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  quorvel::ui::SetUpApplication();
  quorvel::ui::ShowMainWindow();
  return QApplication::exec();
}
