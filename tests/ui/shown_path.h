#pragma once

#include <QDir>
#include <QString>

namespace quorvel::testing {

// A path as the windows show it, in captions and boxes: with the system's own separator.
inline QString Shown(const QString& path) {
  return QDir::toNativeSeparators(path);
}

}  // namespace quorvel::testing
