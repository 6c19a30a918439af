#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "fileaccess/signal_hold_back.h"

// Windows has no signals to hold: Ctrl+C, Ctrl+Break, closing the console, log-off and shut-down
// reach a console program as console control events, each in a thread of its own. The handler
// waits there until no hold runs, then passes the event on, and the process ends as asked.
// Windows ends a process whose handler keeps it past its own time limit for a console's close,
// a log-off or a shut-down; a hold is one save, far shorter.
namespace quorvel {
namespace {

std::mutex mutex;
std::condition_variable changed;
int holds = 0;
// Set once an event has been let through: the process is ending and no hold may begin, so no
// write starts that the end could cut short.
bool ending = false;

BOOL WINAPI OnConsoleEvent(DWORD) {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [] { return holds == 0; });
  ending = true;
  return FALSE;  // the next handler, in the end the system's own, ends the process
}

bool CatchConsoleEvents() {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return true;
}

}  // namespace

void PrepareSignalHoldBack() {
  [[maybe_unused]] static const bool caught = CatchConsoleEvents();
}

SignalHoldBack::SignalHoldBack() {
  PrepareSignalHoldBack();
  std::unique_lock<std::mutex> lock(mutex);
  // An event is already ending the process: wait for it rather than start a write.
  changed.wait(lock, [] { return !ending; });
  ++holds;
}

SignalHoldBack::~SignalHoldBack() {
  const std::lock_guard<std::mutex> lock(mutex);
  if (--holds == 0)
    changed.notify_all();
}

}  // namespace quorvel
