#pragma once

#include <sys/types.h>

#include <string>

namespace quorvel::testing {

// For a child started with ChildOptions::traced. Each returns "" when it did what it says, else
// what happened instead. Signals the child gets meanwhile reach it as usual.

// Waits for the child's stop at its exec and traces its system calls from there.
std::string StartTracing(pid_t pid);

// Lets the child run until it enters its `nth` call (from 1) of system call `number` from now on,
// and leaves it stopped there.
std::string StopAtNextSystemCall(pid_t pid, long number, int nth = 1);

// StartTracing, then StopAtNextSystemCall.
std::string StopAtSystemCall(pid_t pid, long number, int nth = 1);

// The call the child is stopped at fails with `error` without reaching the kernel; the child is
// left stopped where it returns.
std::string FailStoppedSystemCall(pid_t pid, int error);

// Stops tracing the child, which goes on from where it stopped.
void Detach(pid_t pid);

}  // namespace quorvel::testing
