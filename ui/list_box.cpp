/*
 * Ties the list's current entry to the focus: gaining it makes the selected entry current, losing
 * it leaves none current, and neither changes the selection. While no entry is current, painting
 * adds the focus frame.
 */
#include "ui/list_box.h"

#include <QFocusEvent>

#include "ui/focus_frame.h"

namespace quorvel::ui {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  viewport()->setAutoFillBackground(false);
}

void ListBox::focusInEvent(QFocusEvent* event) {
  // Read before the base handler runs, since that may make the first entry current by itself; such
  // an entry is undone below.
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (!currentIndex().isValid() && !selected.isEmpty())
    selectionModel()->setCurrentIndex(selected.constFirst(), QItemSelectionModel::NoUpdate);
  const bool hadCurrent = currentIndex().isValid();
  QListWidget::focusInEvent(event);
  if (!hadCurrent && currentIndex().isValid() && selected.isEmpty())
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  // A popup such as a menu borrows the focus only briefly, so the current entry stays.
  if (event->reason() != Qt::PopupFocusReason)
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (hasFocus() && !currentIndex().isValid())
    PaintFocusFrame(*viewport(), QPalette::Base);
}

}  // namespace quorvel::ui
