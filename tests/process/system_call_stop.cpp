#include "process/system_call_stop.h"

#include <sys/ptrace.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace quorvel::testing {

std::string StopAtSystemCall(pid_t pid, long number, int nth) {
  int status = 0;
  // The first stop is its exec, where PTRACE_TRACEME leaves it.
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
    return "the child did not stop at its exec";
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
    return std::string("PTRACE_SETOPTIONS: ") + std::strerror(errno);
  int seen = 0;
  int passOn = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(intptr_t{passOn})) != 0)
      return std::string("PTRACE_SYSCALL: ") + std::strerror(errno);
    passOn = 0;
    if (waitpid(pid, &status, 0) != pid)
      return std::string("waitpid: ") + std::strerror(errno);
    if (!WIFSTOPPED(status))
      return "the child ended before that call";
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      passOn = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
      return std::string("PTRACE_GET_SYSCALL_INFO: ") + std::strerror(errno);
    }
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && static_cast<long>(info.entry.nr) == number &&
        ++seen == nth) {
      return "";
    }
  }
}

void Detach(pid_t pid) {
  ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
}

}  // namespace quorvel::testing
