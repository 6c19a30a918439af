#include "ui/list_box.h"

#include <QFocusEvent>

namespace quorvel::ui {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  viewport()->setAutoFillBackground(false);
}

void ListBox::focusInEvent(QFocusEvent* event) {
  const bool hadCurrent = currentIndex().isValid();
  QListWidget::focusInEvent(event);
  if (!hadCurrent && currentIndex().isValid() && selectionModel()->selectedIndexes().isEmpty())
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

}  // namespace quorvel::ui
