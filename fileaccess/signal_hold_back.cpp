#include "fileaccess/signal_hold_back.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace quorvel {
namespace {

// Those that terminate by default and may be caught; faults (SIGSEGV, SIGBUS, ...) and abort()
// must act where they arise, so they are not among them.
constexpr int kHeldSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM,   SIGTERM, SIGUSR1,
                                SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR,  SIGXCPU};

// The number of holds, and a bit set once a signal has been let through: from then on the
// process is ending and no hold may begin, so no write starts that the signal could cut short.
constexpr unsigned kEnding = 1u << 31;
std::atomic<unsigned> state{0};
std::atomic<int> heldSignal{0};
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from a signal handler");

// Async-signal-safe: the signal's default action, at once, in this thread.
void TakeEffect(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

// Marks the process as ending unless a hold is running; true when it did.
bool BeginEnding() {
  unsigned current = state.load();
  while ((current & ~kEnding) == 0) {
    if (state.compare_exchange_weak(current, current | kEnding))
      return true;
  }
  return false;
}

void OnSignal(int signal) {
  const int savedErrno = errno;
  if (!BeginEnding()) {
    int none = 0;
    heldSignal.compare_exchange_strong(none, signal);
    // The last hold may have ended between the two steps and missed it.
    if (!BeginEnding()) {
      errno = savedErrno;
      return;
    }
  }
  const int held = heldSignal.exchange(0);
  TakeEffect(held != 0 ? held : signal);
  errno = savedErrno;
}

// Leaves a signal that already has our handler, so calling it again changes nothing.
void CatchHeldSignals() {
  for (const int signal : kHeldSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction holding {};
    holding.sa_handler = OnSignal;
    holding.sa_flags = SA_RESTART;
    sigfillset(&holding.sa_mask);
    sigaction(signal, &holding, nullptr);
  }
}

}  // namespace

void PrepareSignalHoldBack() {
  CatchHeldSignals();
}

SignalHoldBack::SignalHoldBack() {
  // Once: a hold is part of every save, and the handlers stay.
  [[maybe_unused]] static const bool prepared = (PrepareSignalHoldBack(), true);
  unsigned current = state.load();
  for (;;) {
    // A signal is already ending the process: wait for it rather than start a write.
    while ((current & kEnding) != 0) {
      pause();
      current = state.load();
    }
    if (state.compare_exchange_weak(current, current + 1))
      return;
  }
}

SignalHoldBack::~SignalHoldBack() {
  if (state.fetch_sub(1) != 1 || heldSignal.load() == 0)
    return;
  if (BeginEnding()) {
    if (const int signal = heldSignal.exchange(0))
      TakeEffect(signal);
  }
}

}  // namespace quorvel
