#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace quorvel::testing {

// Hands the next modal widget of type T to `answer` as soon as it shows. The answer must close
// the widget; the CTest timeout catches one that never does.
template <typename T>
void WhenModal(std::function<void(T*)> answer) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
    auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!widget || !widget->isVisible())
      return;
    timer->stop();
    timer->deleteLater();
    answer(widget);
  });
  timer->start();
}

// While it lives, answers each message box that shows with the button `answer`, or with the
// box's default button where it has no such button (or none is given), and keeps each box's text.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::NoButton) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible())
        return;
      texts << box->text();
      QAbstractButton* button = answer == QMessageBox::NoButton ? nullptr : box->button(answer);
      (button ? button : box->defaultButton())->click();
    });
    timer_.start(10);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

}  // namespace quorvel::testing
