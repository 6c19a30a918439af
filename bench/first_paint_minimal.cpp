// The least a Qt program with the editor's widgets, fonts and picture does to its first paint: the
// yardstick for the editor's start-up. The fonts are part of what the window must show.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "bench/quit_at_first_paint.h"

namespace {

QFont Face(double points, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  // Takes fractions of a point, which the int of setPointSize would drop: 8.25 and 9.75 are asked
  // for below.
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Set before a widget exists, so the menu bar and its menus start out with the plain face.
  QApplication::setFont(Face(8.25, false));
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open Track"));
  file->addAction(QStringLiteral("&Save Track"));
  file->addAction(QStringLiteral("&End"));
  window.menuBar()->addMenu(QStringLiteral("&?"))->addAction(QStringLiteral("&Info"));
  auto* client = new QWidget(&window);
  client->setFixedSize(537, 354);
  // Children without a font of their own (the list, the String Difference label and the button)
  // inherit this bold face; the fields and the title set theirs.
  client->setFont(Face(8.25, true));
  window.setCentralWidget(client);
  (new QListWidget(client))->setGeometry(24, 16, 233, 316);
  for (const QRect& field : {QRect(280, 208, 241, 25), QRect(432, 248, 57, 25)}) {
    auto* edit = new QLineEdit(client);
    edit->setGeometry(field);
    edit->setFont(Face(9.75, true));
  }
  (new QLabel(QStringLiteral("String Difference"), client))->setGeometry(304, 248, 113, 25);
  auto* title = new QLabel(QStringLiteral("Title"), client);
  title->setGeometry(287, 160, 227, 20);
  title->setFont(Face(12, true));
  (new QPushButton(QStringLiteral("Update"), client))->hide();
  auto* picture = new QLabel(client);
  picture->setGeometry(288, 16, 225, 121);
  picture->setPixmap(QPixmap(QStringLiteral(":/picture.bmp")));
  quorvel::bench::QuitAtFirstPaint quit;
  // The filter sees events sent to the window itself, not those of its children. It has to be in
  // place before the first paint is delivered, whose exit(0) then ends exec.
  window.installEventFilter(&quit);
  window.show();
  return QApplication::exec();
}
