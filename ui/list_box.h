#pragma once

#include <QListWidget>

namespace quorvel::ui {

// A list box whose entries the keys select from the top: Tab into it makes no entry current, so
// the first Down (or Up) selects the first entry rather than moving past it. Qt's own list would
// make the first entry current without selecting it.
// With the focus and no current entry, it shows the focus as a frame around its inside, where
// Qt's own list would show nothing until an entry became current.
// Its white ground is the box's own, under the frame, not the inner area's over it: at
// fractional screen scales the inner area rounds outwards and would cover the frame's bottom line.
class ListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ListBox(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // Without the focus no entry is current, so that assistive tools don't call an entry focused
  // that isn't; the selection stays, and becomes current again when the focus comes back.
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvel::ui
