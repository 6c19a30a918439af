/*
 * Lets a picture take the focus by Tab or click, and paints the focus frame over it while it has
 * it.
 */
#include "ui/picture_box.h"

#include "ui/focus_frame.h"

namespace quorvel::ui {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (hasFocus())
    PaintFocusFrame(*this, QPalette::Window);
}

}  // namespace quorvel::ui
