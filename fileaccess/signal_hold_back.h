#pragma once

namespace quorvel {

// Signals that end a process by default tear a tail: the kernel stops a write between pages once
// such a signal is pending. While a SignalHoldBack lives, the catchable ones (SIGINT, SIGTERM,
// SIGHUP, ...) are caught in whichever thread they reach and held; when the last hold ends, the
// first one held ends the process as it would have, with the file whole. Outside a hold they act
// at once, as before. Signals the process ignores or handles itself are left alone. On Windows the
// console control events are held the same way (console_hold_back.cpp).
class SignalHoldBack {
 public:
  SignalHoldBack();
  ~SignalHoldBack();
  SignalHoldBack(const SignalHoldBack&) = delete;
  SignalHoldBack& operator=(const SignalHoldBack&) = delete;
};

// Catches those signals from now on; each call looks again, so a process whose handlers were
// reset (a forked child) is caught anew. Front ends call it first thing in main; the first hold
// calls it otherwise.
void PrepareSignalHoldBack();

}  // namespace quorvel
