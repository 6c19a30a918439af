#include "ui/message_box.h"

#include <QMessageBox>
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

}  // namespace

int16_t ShowMessageBox(QWidget* parent, const QString& text, int16_t flags, const QString& title) {
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setWindowTitle(title);
  const bool exclamation = (flags & message_box::kIcon) == message_box::kExclamation;
  box.setIcon(exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
  box.setWindowModality(Qt::ApplicationModal);
  const ButtonSet set = ButtonsFor(flags);
  for (const Button button : set.buttons)
    box.addButton(button);
  box.setDefaultButton(set.buttons.front());
  box.setEscapeButton(set.escape);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  return AnswerFor(clicked ? box.standardButton(clicked) : set.escape);
}

}  // namespace quorvel::ui
