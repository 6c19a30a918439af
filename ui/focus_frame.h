#pragma once

#include <QPalette>

class QWidget;

namespace quorvel::ui {

// Paints the style's focus frame around `widget`, over its `ground` colour, for a widget whose
// style draws no focus of its own. Styles show it only once the keyboard has moved the focus.
void PaintFocusFrame(QWidget& widget, QPalette::ColorRole ground);

}  // namespace quorvel::ui
