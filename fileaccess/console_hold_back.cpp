#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "fileaccess/signal_hold_back.h"

// Windows has no signals to hold: Ctrl+C, Ctrl+Break, closing the console, log-off and shut-down
// reach a console program as console control events, each in a thread of its own. The handler
// waits there until no hold runs, then lets the process end as asked. Windows ends a process whose
// handler keeps it past its own time limit for a console's close, a log-off or a shut-down; a hold
// is one save, far shorter.
namespace quorvel {
namespace {

struct Holds {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  // Set once an event has been let through: the process is ending and no hold may begin, so no
  // write starts that the end could cut short.
  bool ending = false;
};

// Never destroyed: the process ends from the handler's thread, while other threads may still
// wait on it.
Holds& TheHolds() {
  static Holds* const holds = new Holds;
  return *holds;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  Holds& holds = TheHolds();
  std::unique_lock<std::mutex> lock(holds.mutex);
  holds.changed.wait(lock, [&] { return holds.count == 0; });
  holds.ending = true;
  lock.unlock();
  // Ends as Windows' own handler ends a process on Ctrl+C or Ctrl+Break; Wine's ends it with
  // status 0, as if the command had succeeded.
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return FALSE;  // the system ends the process on a close, a log-off or a shut-down
}

bool CatchConsoleEvents() {
  TheHolds();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return true;
}

}  // namespace

void PrepareSignalHoldBack() {
  [[maybe_unused]] static const bool caught = CatchConsoleEvents();
}

SignalHoldBack::SignalHoldBack() {
  PrepareSignalHoldBack();
  Holds& holds = TheHolds();
  std::unique_lock<std::mutex> lock(holds.mutex);
  // An event is already ending the process: wait for it rather than start a write.
  holds.changed.wait(lock, [&] { return !holds.ending; });
  ++holds.count;
}

SignalHoldBack::~SignalHoldBack() {
  Holds& holds = TheHolds();
  const std::lock_guard<std::mutex> lock(holds.mutex);
  if (--holds.count == 0)
    holds.changed.notify_all();
}

}  // namespace quorvel
