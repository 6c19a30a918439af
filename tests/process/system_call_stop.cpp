/*
 * Drives a ptrace-traced child so that a test can halt it at a chosen system call and make that
 * call fail. StartTracing has to come first: it consumes the exec stop and sets the option by
 * which later stops are told apart. After it, both StopAtNextSystemCall and FailStoppedSystemCall
 * move the child on through RunToSystemCallStop. The only state between calls is where the child
 * stands stopped, so each call starts from where the one before left it.
 */
#include "process/system_call_stop.h"

#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace quorvel::testing {
namespace {

std::string Why(const char* call) {
  return std::string(call) + ": " + std::strerror(errno);
}

// Lets the child run to its next system-call stop, passing on any signal it gets meanwhile.
// Returns "" there, with `info` filled, or what happened instead.
std::string RunToSystemCallStop(pid_t pid, __ptrace_syscall_info& info) {
  int passOn = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(intptr_t{passOn})) != 0)
      return Why("PTRACE_SYSCALL");
    // A signal is handed over once; without this reset the next resume would deliver it again.
    passOn = 0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
      return Why("waitpid");
    if (!WIFSTOPPED(status))
      return "the child ended before that call";
    // PTRACE_O_TRACESYSGOOD sets bit 0x80 on system-call stops, which keeps them apart from a
    // plain SIGTRAP.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      passOn = WSTOPSIG(status);
      continue;
    }
    info = {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0)
      return Why("PTRACE_GET_SYSCALL_INFO");
    return "";
  }
}

}  // namespace

std::string StartTracing(pid_t pid) {
  int status = 0;
  // The first stop is its exec, where PTRACE_TRACEME leaves it.
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
    return "the child did not stop at its exec";
  // PTRACE_O_EXITKILL ends the child together with its tracer, so that a test that dies leaves no
  // stopped process behind.
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
    return Why("PTRACE_SETOPTIONS");
  return "";
}

std::string StopAtSystemCall(pid_t pid, long number, int nth) {
  if (std::string why = StartTracing(pid); !why.empty())
    return why;
  return StopAtNextSystemCall(pid, number, nth);
}

std::string StopAtNextSystemCall(pid_t pid, long number, int nth) {
  int seen = 0;
  for (;;) {
    __ptrace_syscall_info info{};
    if (std::string why = RunToSystemCallStop(pid, info); !why.empty())
      return why;
    // Each call stops the child twice, at entry and at exit, and only entries count. The order of
    // the tests matters: `seen` grows only for a matching number. An `nth` below 1 is never met,
    // so the child then runs to its end.
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && static_cast<long>(info.entry.nr) == number &&
        ++seen == nth) {
      return "";
    }
  }
}

// The child must stand at the entry of a call, as StopAtNextSystemCall leaves it, since the next
// stop is taken to be that call's exit.
std::string FailStoppedSystemCall(pid_t pid, int error) {
#if defined(__x86_64__)
  user_regs_struct registers{};
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0)
    return Why("PTRACE_GETREGS");
  registers.orig_rax = static_cast<unsigned long long>(-1);  // no such call: the kernel skips it
  if (ptrace(PTRACE_SETREGS, pid, nullptr, &registers) != 0)
    return Why("PTRACE_SETREGS");
  __ptrace_syscall_info info{};
  if (std::string why = RunToSystemCallStop(pid, info); !why.empty())
    return why;
  // Read afresh, because the registers held so far are those of the entry.
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0)
    return Why("PTRACE_GETREGS");
  // Linux reports an error as a negative result: for `error` 5 the child's C library sees -5,
  // returns -1 and sets errno to 5.
  registers.rax = static_cast<unsigned long long>(-error);
  if (ptrace(PTRACE_SETREGS, pid, nullptr, &registers) != 0)
    return Why("PTRACE_SETREGS");
  return "";
#else
  (void)pid;
  (void)error;
  return "making a system call fail is written for x86-64 only";
#endif
}

void Detach(pid_t pid) {
  ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
}

}  // namespace quorvel::testing
