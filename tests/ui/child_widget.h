#pragma once

#include <QString>
#include <QWidget>

namespace quorvel::testing {

// The widget of type T named `name` (its layout name) inside `window`, or null.
template <typename T>
T* Child(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace quorvel::testing
