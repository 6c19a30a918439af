/*
 * Supplies what the windows' fixed layouts need: a font from the chosen family, and bitmaps
 * enlarged to the screen's density. The family is settled on first use, and adding the shipped
 * font files depends on that choice.
 */
#include "ui/twips_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <cmath>

namespace quorvel::ui {

namespace {

const QString kStandIn = QStringLiteral("Liberation Sans");

QString DialogFamily() {
#ifdef Q_OS_WIN
  // Looked up once and kept, so fonts added later don't change the answer.
  static const QString family = QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"))
                                    ? QStringLiteral("Microsoft Sans Serif")
                                    : kStandIn;
  return family;
#else
  return kStandIn;
#endif
}

}  // namespace

void AddShippedDialogFace() {
  if (DialogFamily() != kStandIn || QFontDatabase::hasFamily(kStandIn))
    return;
  const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
  for (const QString& file : shipped.entryList({QStringLiteral("LiberationSans-*.ttf")}))
    QFontDatabase::addApplicationFont(shipped.filePath(file));
}

QFont DialogFont(double points, bool bold) {
  QFont font(DialogFamily());
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QPixmap ScreenPixmap(const QString& path) {
  const QImage image(path);
  // At a ratio of 2, a 32-pixel image becomes 64 pixels by plain repetition; at 1.5 it becomes 48,
  // where repetition would be uneven, so it is smoothed.
  const qreal ratio = qApp->devicePixelRatio();
  const Qt::TransformationMode mode =
      ratio == std::floor(ratio) ? Qt::FastTransformation : Qt::SmoothTransformation;
  QPixmap pixmap =
      QPixmap::fromImage(image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, mode));
  // Tells Qt that the extra pixels are density, so the picture still takes up its original size in
  // the layout.
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace quorvel::ui
