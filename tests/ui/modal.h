#pragma once

#include <QApplication>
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

}  // namespace quorvel::testing
