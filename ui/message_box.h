#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace quorvel::ui {

// Shows a modal box with the buttons and icon that message box flags select (see
// port/window_port.h), and returns the answer code. Escape or closing the box answers Cancel where
// the box has a Cancel button, and OK where OK is its only button. The text is shown as plain text.
int16_t ShowMessageBox(QWidget* parent, const QString& text, int16_t flags, const QString& title);

}  // namespace quorvel::ui
