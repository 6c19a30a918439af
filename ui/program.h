#pragma once

#include <QIcon>

namespace quorvel::ui {

class Form1;
class FormAbout;

// What the program sets up once, before its first window: its desktop identity, its icon, the font
// of every text it shows, and no place for Qt to keep settings.
void SetUpApplication();

// The program icon, with its 16 by 16 and 32 by 32 images.
QIcon ProgramIcon();

// Each window exists at most once. These create it when it does not exist, show it, and bring it
// to the front. Closing a window destroys it; the program ends when the last one has closed.
Form1& ShowMainWindow();
FormAbout& ShowAboutWindow();

}  // namespace quorvel::ui
