#pragma once

namespace quorvel::ui {

// What the program sets up once, before its first window: its desktop identity and icon.
void SetUpApplication();

}  // namespace quorvel::ui
