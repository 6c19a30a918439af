#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "fileaccess/file_size_signal.h"
#include "fileaccess/signal_hold_back.h"
#include "ui/form1.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
  quorvel::FailWritesPastTheFileSizeLimit();
  quorvel::PrepareSignalHoldBack();
  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Edits the list of jam names at the end of a track file."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A track file to open, as File > Open Track would."),
                               QStringLiteral("[FILE]"));
  parser.process(app);
  if (parser.positionalArguments().size() > 1)
    parser.showHelp(2);

  quorvel::ui::SetUpApplication();
  quorvel::ui::Form1& window = quorvel::ui::ShowMainWindow();
  if (!parser.positionalArguments().isEmpty()) {
    // Once the window is up, so that any question or box stands over it.
    QTimer::singleShot(0, &window, [&window, path = parser.positionalArguments().constFirst()] {
      window.OpenPath(path);
    });
  }
  return QApplication::exec();
}
