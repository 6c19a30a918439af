#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "fileaccess/file_size_signal.h"
#include "fileaccess/signal_hold_back.h"
#include "ui/form1.h"
#include "ui/program.h"

namespace {

struct Options {
  QCommandLineOption help;
  QCommandLineOption version;
};

Options Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Edits the list of jam names at the end of a track file."));
  Options options{parser.addHelpOption(), parser.addVersionOption()};
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("A track file to open, as File > Open Track would."),
                               QStringLiteral("[FILE]"));
  return options;
}

// --help and --version answer, and end the program, before the window system starts, so that
// they need no display. Everything else waits for QApplication, which takes its own options
// (-platform, -style, ...) out of the arguments first.
void AnswerHelpOrVersion(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const Options options = Describe(parser);
  parser.parse(QCoreApplication::arguments());
  if (parser.isSet(options.help) || parser.isSet(options.version))
    parser.process(app);
}

}  // namespace

int main(int argc, char* argv[]) {
  quorvel::FailWritesPastTheFileSizeLimit();
  quorvel::PrepareSignalHoldBack();
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
  AnswerHelpOrVersion(argc, argv);
  QApplication app(argc, argv);
  QCommandLineParser parser;
  Describe(parser);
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
