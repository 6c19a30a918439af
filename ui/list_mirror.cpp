/*
 * Applies changes to the names in memory at once and leaves the widget alone until Show. Each
 * insertion or removal lowers the counts of untouched rows at the front and back, and Show
 * replaces only what lies between them, then resets both.
 */
#include "ui/list_mirror.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>

namespace quorvel::ui {

void ListMirror::Insert(std::string_view text, int16_t index) {
  const int before = static_cast<int>(names_.entries().size());
  names_.Insert(text, index);
  keepFront_ = std::min(keepFront_, static_cast<int>(index));
  // Inserting at 2 among 5 names leaves 2 untouched in front and 3 behind.
  keepBack_ = std::min(keepBack_, before - index);
}

void ListMirror::Remove(int16_t index) {
  const int before = static_cast<int>(names_.entries().size());
  names_.Remove(index);
  keepFront_ = std::min(keepFront_, static_cast<int>(index));
  // The removed row itself counts on neither side: removing row 2 of 5 leaves 2 in front and 2
  // behind.
  keepBack_ = std::min(keepBack_, before - index - 1);
}

std::string_view ListMirror::Select(int16_t index) {
  return names_.Select(index);
}

void ListMirror::TakeUserSelection() {
  const QList<QListWidgetItem*> selected = widget_.selectedItems();
  names_.Select(selected.isEmpty() ? int16_t{-1}
                                   : static_cast<int16_t>(widget_.row(selected.front())));
}

void ListMirror::Show() {
  // Showing what the commands did is not the user's choice of an entry.
  const QSignalBlocker fromCode(widget_);
  const auto& entries = names_.entries();
  const int shown = widget_.count();
  const int wanted = static_cast<int>(entries.size());
  // The limits stop the two ends from overlapping. With 5 rows shown and one name inserted at 2,
  // front is 2 and back 3, so nothing is removed and one row goes in at 2. With no change, front
  // covers all rows and back is 0.
  const int front = std::min({keepFront_, shown, wanted});
  const int back = std::min({keepBack_, shown - front, wanted - front});
  if (shown - back > front)
    widget_.model()->removeRows(front, shown - back - front);
  if (wanted - back > front) {
    QStringList rows;
    rows.reserve(wanted - back - front);
    for (auto it = entries.begin() + front; it != entries.end() - back; ++it)
      rows << QString::fromUtf8(*it);
    widget_.insertItems(front, rows);
  }
  keepFront_ = keepBack_ = INT_MAX;

  const int selected = names_.selected();
  if (selected < 0) {
    // Qt keeps the selection and the current entry apart, so both are cleared.
    widget_.clearSelection();
    widget_.setCurrentRow(-1);
  } else if (!widget_.item(selected)->isSelected()) {
    widget_.setCurrentRow(selected);
  }
}

}  // namespace quorvel::ui
