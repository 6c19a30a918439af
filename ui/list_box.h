#pragma once

#include <QListWidget>

namespace quorvel::ui {

// A list box whose entries the keys select from the top: Tab into it makes no entry current, so
// the first Down (or Up) selects the first entry rather than moving past it. Qt's own list would
// make the first entry current without selecting it.
// Its white ground is the box's own, under the frame, not the inner area's over it: at
// fractional screen scales the inner area rounds outwards and would cover the frame's bottom line.
class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace quorvel::ui
