#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

// How to start a program. Whatever the test runner ignores or blocks, the child starts with every
// signal at its default and none blocked, as it would from a shell.
struct ChildOptions {
  // Added to the inherited environment, replacing a variable of the same name.
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> unset;       // inherited variables the child goes without
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, in bytes
  bool unprivileged = false;            // run as uid and gid 65534, without supplementary groups
  // Traced by the test (PTRACE_TRACEME), so it stops at its exec until the test lets it go on.
  bool traced = false;
  // A child still running then is killed, so a program that hangs fails its test.
  std::chrono::seconds deadline{60};
};

struct ChildResult {
  bool exited = false;  // false: killed by `signal`
  int exitCode = -1;
  int signal = 0;
  bool timedOut = false;  // killed by us at the deadline
  std::string out;
  std::string err;
};

// For assertion messages: how it ended and what it said on standard error.
std::string Describe(const ChildResult& result);

class Child {
 public:
  // Starts `program` (a path, not searched for) with `args`, its output going to pipes.
  Child(const std::string& program, const std::vector<std::string>& args,
        const ChildOptions& options = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // True once the child has ended (then Wait returns at once).
  bool Ended();
  // Reads its output until it ends, or kills it at the deadline.
  ChildResult Wait();
  // Sends `signal` and waits.
  ChildResult Kill(int signal);

 private:
  void Reap(int status);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::chrono::steady_clock::time_point deadline_;
  std::optional<int> status_;
  ChildResult result_;
};

// Starts the program and waits for it.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options = {});

}  // namespace quorvel::testing
