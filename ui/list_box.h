#pragma once

#include <QListWidget>

namespace quorvel::ui {

// A list box whose entries the keys select from the top: Tab into it makes no entry current, so
// the first Down (or Up) selects the first entry rather than moving past it. Qt's own list would
// make the first entry current without selecting it.
class ListBox : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace quorvel::ui
