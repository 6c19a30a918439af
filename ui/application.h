#pragma once

#include <QIcon>

namespace quorvel::ui {

// What the program sets up once, before its first window: its desktop identity and icon.
void SetUpApplication();

// The program icon, with its 16 by 16 and 32 by 32 images.
QIcon ProgramIcon();

}  // namespace quorvel::ui
