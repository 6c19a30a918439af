#include <QApplication>

#include "fileaccess/file_size_signal.h"
#include "fileaccess/signal_hold_back.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
  quorvel::FailWritesPastTheFileSizeLimit();
  quorvel::PrepareSignalHoldBack();
  QApplication app(argc, argv);
  quorvel::ui::SetUpApplication();
  quorvel::ui::ShowMainWindow();
  return QApplication::exec();
}
