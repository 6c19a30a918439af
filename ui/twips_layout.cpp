#include "ui/twips_layout.h"

#include <QGuiApplication>
#include <QImage>
#include <cmath>

namespace quorvel::ui {

QFont DialogFont(double points, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QPixmap ScreenPixmap(const QString& path) {
  const QImage image(path);
  const qreal ratio = qApp->devicePixelRatio();
  const Qt::TransformationMode mode =
      ratio == std::floor(ratio) ? Qt::FastTransformation : Qt::SmoothTransformation;
  QPixmap pixmap =
      QPixmap::fromImage(image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, mode));
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace quorvel::ui
