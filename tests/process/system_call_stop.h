#pragma once

#include <sys/types.h>

#include <string>

namespace quorvel::testing {

// Lets a child started with ChildOptions::traced run until it enters its `nth` call (from 1) of
// system call `number`, and leaves it stopped there. Signals it gets meanwhile reach it as usual.
// Returns "" when it stopped there, else what happened instead.
std::string StopAtSystemCall(pid_t pid, long number, int nth = 1);

// Stops tracing the child, which goes on from where it stopped.
void Detach(pid_t pid);

}  // namespace quorvel::testing
