// The least a Qt program with the editor's widgets and picture does to its first paint: the
// yardstick for the editor's start-up.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "bench/quit_at_first_paint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open Track"));
  file->addAction(QStringLiteral("&Save Track"));
  file->addAction(QStringLiteral("&End"));
  window.menuBar()->addMenu(QStringLiteral("&?"))->addAction(QStringLiteral("&Info"));
  auto* client = new QWidget(&window);
  client->setFixedSize(537, 354);
  window.setCentralWidget(client);
  (new QListWidget(client))->setGeometry(24, 16, 233, 316);
  (new QLineEdit(client))->setGeometry(280, 208, 241, 25);
  (new QLineEdit(client))->setGeometry(432, 248, 57, 25);
  (new QLabel(QStringLiteral("String Difference"), client))->setGeometry(304, 248, 113, 25);
  (new QLabel(QStringLiteral("Title"), client))->setGeometry(287, 160, 227, 20);
  (new QPushButton(QStringLiteral("Update"), client))->hide();
  auto* picture = new QLabel(client);
  picture->setGeometry(288, 16, 225, 121);
  picture->setPixmap(QPixmap(QStringLiteral(":/picture.bmp")));
  quorvel::bench::QuitAtFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return QApplication::exec();
}
