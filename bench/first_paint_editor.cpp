// The editor's own start-up, to its first paint.
#include <QApplication>

#include "bench/quit_at_first_paint.h"
#include "ui/form1.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  quorvel::ui::SetUpApplication();
  quorvel::bench::QuitAtFirstPaint quit;
  quorvel::ui::Form1& window = quorvel::ui::ShowMainWindow();
  window.installEventFilter(&quit);
  return QApplication::exec();
}
