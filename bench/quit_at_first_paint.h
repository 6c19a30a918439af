#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace quorvel::bench {

// Ends the program once the watched window has painted for the first time.
class QuitAtFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      QCoreApplication::exit(0);
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace quorvel::bench
