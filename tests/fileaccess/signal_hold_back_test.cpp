// Each case runs in a child of its own with every signal at its default, as a program starts: the
// hold-back changes how the whole process takes signals.
#include "fileaccess/signal_hold_back.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "support/held_signals.h"
#include "support/temp_dir.h"

namespace quorvel::testing {
namespace {

struct Ending {
  bool bySignal = false;
  int signal = 0;
  int exitCode = -1;
};

// Runs `body` in a forked child whose signals are all at their defaults and unblocked; its exit
// code is what `body` returns.
template <typename Body>
Ending InChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (int signal = 1; signal < NSIG; ++signal)
      std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};  // SIGQUIT and SIGXCPU would leave a core file behind
    setrlimit(RLIMIT_CORE, &noCore);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status))
    return {true, WTERMSIG(status), -1};
  return {false, 0, WEXITSTATUS(status)};
}

// A signal sent to the process while a hold lasts, whichever thread takes it, waits until the
// hold ends, and then ends the process as it would have at once.
TEST(SignalHoldBack, ASignalDuringAHoldEndsTheProcessOnlyWhenTheHoldEnds) {
  TempDir dir;
  const std::string marker = dir.Path("written");
  for (const int signal : kSignalsASaveHoldsBack) {
    SCOPED_TRACE(strsignal(signal));
    const Ending ending = InChild([&] {
      PrepareSignalHoldBack();
      {
        SignalHoldBack hold;
        // Sent from another thread, which may take it itself.
        std::thread([signal] { kill(getpid(), signal); }).join();
        usleep(20'000);
        WriteBytes(marker, "whole");
      }
      return 3;  // not reached: the held signal ends the process first
    });
    EXPECT_TRUE(ending.bySignal) << "exited with " << ending.exitCode;
    EXPECT_EQ(ending.signal, signal);
    EXPECT_EQ(ReadBytes(marker), "whole") << "the process ended inside the hold";
    std::remove(marker.c_str());
  }
}

// Outside a hold a signal acts at once, and a signal the program chose to ignore stays ignored.
TEST(SignalHoldBack, OutsideAHoldSignalsActAsBefore) {
  const Ending atOnce = InChild([] {
    PrepareSignalHoldBack();
    { SignalHoldBack hold; }
    kill(getpid(), SIGTERM);
    usleep(200'000);
    return 3;
  });
  EXPECT_TRUE(atOnce.bySignal);
  EXPECT_EQ(atOnce.signal, SIGTERM);

  const Ending ignored = InChild([] {
    std::signal(SIGHUP, SIG_IGN);
    PrepareSignalHoldBack();
    { SignalHoldBack hold; }
    kill(getpid(), SIGHUP);
    usleep(20'000);
    return 4;
  });
  EXPECT_FALSE(ignored.bySignal) << "killed by " << ignored.signal;
  EXPECT_EQ(ignored.exitCode, 4);
}

}  // namespace
}  // namespace quorvel::testing
