#include "ui/save_shutdown_reason.h"

#include <windows.h>

namespace quorvel::ui {

// Without the reason the wait is the same, only unexplained, so a refusal is no failure to report.
SaveShutdownReason::SaveShutdownReason(QWidget& window) : window_(window.winId()) {
  ShutdownBlockReasonCreate(reinterpret_cast<HWND>(window_), L"Saving a track file.");
}

SaveShutdownReason::~SaveShutdownReason() {
  ShutdownBlockReasonDestroy(reinterpret_cast<HWND>(window_));
}

}  // namespace quorvel::ui
