#pragma once

namespace quorvel::ui {

class Form1;
class FormAbout;

// Each window exists at most once. These create it when it does not exist, show it, and bring it
// to the front. Closing a window destroys it; the program ends when the last one has closed.
Form1& ShowMainWindow();
FormAbout& ShowAboutWindow();

}  // namespace quorvel::ui
