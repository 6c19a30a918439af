/*
 * Lets the widget's own style draw the focus rectangle; call it while the widget is being painted.
 */
#include "ui/focus_frame.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace quorvel::ui {

void PaintFocusFrame(QWidget& widget, QPalette::ColorRole ground) {
  QPainter painter(&widget);
  QStyleOptionFocusRect frame;
  frame.initFrom(&widget);
  // Set after initFrom, which does not fill it.
  frame.backgroundColor = widget.palette().color(ground);
  widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, &widget);
}

}  // namespace quorvel::ui
