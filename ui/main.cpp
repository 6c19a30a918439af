#include <QApplication>

#include "fileaccess/file_size_signal.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
  quorvel::FailWritesPastTheFileSizeLimit();
  QApplication app(argc, argv);
  quorvel::ui::SetUpApplication();
  quorvel::ui::ShowMainWindow();
  return QApplication::exec();
}
