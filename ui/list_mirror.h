#pragma once

#include <climits>
#include <string>
#include <string_view>

#include "core/selectable_list.h"

class QListWidget;

namespace quorvel::ui {

// The names of a list widget kept in memory, where the commands read and change them, and shown
// in the widget once per command: a scan of thousands of names or a save that reads each one back
// then costs one block of rows and one selection in the widget, not a layout per entry.
class ListMirror {
 public:
  explicit ListMirror(QListWidget& widget) : widget_(widget) {}

  const SelectableList& names() const { return names_; }
  void Insert(std::string_view text, int16_t index);
  void Remove(int16_t index);
  std::string_view Select(int16_t index);
  // Takes the selection the user made in the widget.
  void TakeUserSelection();
  // Brings the widget up to date: the changed rows replaced in one block, the selection set once.
  void Show();

 private:
  QListWidget& widget_;
  SelectableList names_;
  // Rows at the front and at the back that no change since the last Show touched.
  int keepFront_ = INT_MAX;
  int keepBack_ = INT_MAX;
};

}  // namespace quorvel::ui
