#include "ui/twips_layout.h"

namespace quorvel::ui {

QFont DialogFont(double points, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace quorvel::ui
