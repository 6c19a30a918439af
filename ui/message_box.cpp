#include "ui/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <vector>

#include "port/window_port.h"

namespace quorvel::ui {
namespace {

using Button = QMessageBox::StandardButton;

struct ButtonSet {
  std::vector<Button> buttons;
  Button escape;
};

ButtonSet ButtonsFor(int16_t flags) {
  switch (flags & message_box::kButtons) {
    case message_box::kOkCancel:
      return {{QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel};
    case message_box::kRetryCancel:
      return {{QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Cancel};
    default:
      return {{QMessageBox::Ok}, QMessageBox::Ok};
  }
}

int16_t AnswerFor(Button button) {
  switch (button) {
    case QMessageBox::Ok:
      return message_box::kAnswerOk;
    case QMessageBox::Retry:
      return message_box::kAnswerRetry;
    default:
      return message_box::kAnswerCancel;
  }
}

// A box sizes itself to its text, and a short text under a longer title ("Disco pieno." under
// "Errore del file") makes a box so narrow that a window manager cuts the title. Wide enough for
// the title in the application's font, beside a title bar's icon and three buttons, each about
// two lines of that font square.
void FitTitle(QMessageBox& box, const QString& title) {
  const QFontMetrics metrics(QApplication::font());
  const int width = metrics.horizontalAdvance(title) + 4 * 2 * metrics.height();
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid)
    return;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

int16_t ShowMessageBox(QWidget* parent, const QString& text, int16_t flags, const QString& title) {
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowTitle(title);
  switch (flags & message_box::kIcon) {
    case message_box::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case message_box::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
  }
  box.setWindowModality(Qt::ApplicationModal);
  const ButtonSet set = ButtonsFor(flags);
  for (const Button button : set.buttons)
    box.addButton(button);
  box.setDefaultButton(set.buttons.front());
  box.setEscapeButton(set.escape);
  FitTitle(box, title);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  return AnswerFor(clicked ? box.standardButton(clicked) : set.escape);
}

}  // namespace quorvel::ui
