/*
 * Runs a program in a child process with its environment, descriptors, signals, limits and
 * privileges under control, collects its output and reports how it ended. The constructor prepares
 * everything that allocates, forks, and learns through a report pipe whether exec succeeded. Wait
 * then drains both output pipes, kills the child if the deadline passes, and reaps it. An empty
 * status_ means the child is not yet reaped; once it is set, pid_ must no longer be signalled,
 * because the system may reuse the number.
 */
#include "process/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quorvel::testing {
namespace {

constexpr uid_t kNobody = 65534;

// Where the child failed before exec, sent back through a pipe that exec closes.
enum class Step : int { kStdio, kSignals, kLimit, kGroups, kGid, kUid, kTrace, kExec };

const char* StepName(Step step) {
  switch (step) {
    case Step::kStdio:
      return "redirecting its output";
    case Step::kSignals:
      return "resetting its signals";
    case Step::kLimit:
      return "setting RLIMIT_FSIZE";
    case Step::kGroups:
      return "setgroups";
    case Step::kGid:
      return "setgid";
    case Step::kUid:
      return "setuid";
    case Step::kTrace:
      return "PTRACE_TRACEME";
    case Step::kExec:
      return "exec";
  }
  // Reached only by a value outside the enum, which is possible because the step arrives as a
  // plain int through the pipe.
  return "?";
}

// Appends the text of errno, so it must follow the failing call directly, or errno must be set
// first as the constructor does.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// With standard input closed by the runner, a new pipe could land on 0, 1 or 2, and the dup2
// calls in the child would then overwrite it.
int AboveStdio(int fd) {
  if (fd > 2)
    return fd;
  // Takes the lowest free descriptor from 3 up. If the pipe landed on 1 and 3 is free, it moves to
  // 3 and 1 is closed.
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (moved < 0)
    Fail("F_DUPFD_CLOEXEC");
  close(fd);
  return moved;
}

// Close-on-exec on both ends lets a successful exec close the child's report end, which is what
// the parent waits for.
void MakePipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0)
    Fail("pipe2");
  ends[0] = AboveStdio(ends[0]);
  ends[1] = AboveStdio(ends[1]);
}

// Copies the runner's environment without the names in unset or env, then appends env, so an
// overridden name appears once. A name in both lists is still set.
std::vector<std::string> Environment(const ChildOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto named = [&text](const std::string& name) {
      // The '=' must follow at once: HOME matches "HOME=/x" but not "HOMEDIR=/x".
      return text.starts_with(name) && text.size() > name.size() && text[name.size()] == '=';
    };
    bool replaced = std::ranges::any_of(options.unset, named);
    for (const auto& [name, value] : options.env)
      replaced = replaced || named(name);
    if (!replaced)
      env.emplace_back(text);
  }
  for (const auto& [name, value] : options.env)
    env.push_back(name + "=" + value);
  return env;
}

// The pointers refer into the given strings, which must outlive them unchanged. The closing null
// is the terminator that execve expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void ReportAndExit(int reportFd, Step step) {
  const int report[2] = {static_cast<int>(step), errno};
  [[maybe_unused]] const ssize_t ignored = write(reportFd, report, sizeof report);
  // _exit skips the exit handlers and stdio buffers copied from the parent, which would otherwise
  // run or be flushed twice.
  _exit(127);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void BecomeProgram(char* const argv[], char* const envp[], int stdinFd, int outFd,
                                int errFd, int reportFd, const ChildOptions& options,
                                const rlimit& limit) {
  // The copies made by dup2 lack close-on-exec, so 0, 1 and 2 survive the exec while the originals
  // do not.
  if (dup2(stdinFd, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0)
    ReportAndExit(reportFd, Step::kStdio);
  // A descriptor the runner or a test left open (a held lock, say) must not reach the program.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);

  // Ignored signals stay ignored across exec; handlers would not, but reset them all alike.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  // A loop over all numbers would fail on SIGKILL and SIGSTOP, whose action can't be changed.
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP)
      sigaction(signal, &byDefault, nullptr);  // the C library's own signals refuse; no matter
  }
  sigset_t none;
  sigemptyset(&none);
  if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0)
    ReportAndExit(reportFd, Step::kSignals);

  if (options.fileSizeLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0)
    ReportAndExit(reportFd, Step::kLimit);
  // SIGQUIT and SIGXCPU dump core by default: a test that sends them leaves no core file behind.
  const rlimit noCore{0, 0};
  if (setrlimit(RLIMIT_CORE, &noCore) != 0)
    ReportAndExit(reportFd, Step::kLimit);
  if (options.unprivileged) {
    // Groups and gid must change before the uid: once setuid gives up root, the process may no
    // longer change them.
    if (setgroups(0, nullptr) != 0)
      ReportAndExit(reportFd, Step::kGroups);
    if (setgid(kNobody) != 0)
      ReportAndExit(reportFd, Step::kGid);
    if (setuid(kNobody) != 0)
      ReportAndExit(reportFd, Step::kUid);
  }
  if (options.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
    ReportAndExit(reportFd, Step::kTrace);
  // Returns only on failure, so the report below needs no test.
  execve(argv[0], argv, envp);
  ReportAndExit(reportFd, Step::kExec);
}

// End of file or a real error closes fd and sets it to -1, which poll skips and Wait's loop takes
// as finished. An interrupted read leaves it open for the next round.
void ReadInto(int& fd, std::string& text) {
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) {
    text.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    close(fd);
    fd = -1;
  }
}

}  // namespace

std::string Describe(const ChildResult& result) {
  std::string text;
  if (result.exited)
    text = "exited with " + std::to_string(result.exitCode);
  else
    text =
        "killed by signal " + std::to_string(result.signal) + " (" + strsignal(result.signal) + ")";
  if (result.timedOut)
    text += " at the deadline";
  return text + "; stderr: \"" + result.err + "\"";
}

// The deadline runs from construction, not from the call to Wait.
Child::Child(const std::string& program, const std::vector<std::string>& args,
             const ChildOptions& options)
    : deadline_(std::chrono::steady_clock::now() + options.deadline) {
  // Built before the fork, because allocating memory in the child is not async-signal-safe.
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = Environment(options);
  const std::vector<char*> argv = Pointers(argStrings);
  const std::vector<char*> envp = Pointers(envStrings);
  const rlim_t bytes = options.fileSizeLimit.value_or(RLIM_INFINITY);
  const rlimit limit{bytes, bytes};

  int out[2], err[2], report[2];
  MakePipe(out);
  MakePipe(err);
  MakePipe(report);
  const int devNull = AboveStdio(open("/dev/null", O_RDONLY | O_CLOEXEC));

  pid_ = fork();
  if (pid_ < 0)
    Fail("fork");
  if (pid_ == 0)
    BecomeProgram(argv.data(), envp.data(), devNull, out[1], err[1], report[1], options, limit);

  close(devNull);
  // The parent's copies of the write ends must go, or its reads would never see end of file.
  close(out[1]);
  close(err[1]);
  close(report[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  int failure[2] = {0, 0};
  ssize_t got;
  // Blocks until exec closes the write end, giving 0 bytes, or the child sends its step and errno.
  do {
    got = read(report[0], failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    // A throwing constructor skips the destructor, so the child is reaped and its pipes are closed
    // here. Wait may change errno, hence the child's value is put back afterwards.
    Wait();
    errno = failure[1];
    Fail(std::string("starting ") + program + ": " + StepName(static_cast<Step>(failure[0])));
  }
}

Child::~Child() {
  if (!status_) {
    // Still not reaped: kill it and wait, so that neither a running child nor a zombie is left.
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (const int fd : {outFd_, errFd_}) {
    if (fd >= 0)
      close(fd);
  }
}

void Child::Reap(int status) {
  status_ = status;
  result_.exited = WIFEXITED(status);
  result_.exitCode = result_.exited ? WEXITSTATUS(status) : -1;
  result_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool Child::Ended() {
  if (status_)
    return true;
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child runs, so status_ stays empty.
  if (waitpid(pid_, &status, WNOHANG) == pid_)
    Reap(status);
  return status_.has_value();
}

ChildResult Child::Wait() {
  using std::chrono::steady_clock;
  // Setting timedOut first makes the kill happen once at most and marks the result for Describe.
  auto killAtDeadline = [this] {
    if (!status_ && !result_.timedOut && steady_clock::now() >= deadline_) {
      result_.timedOut = true;
      kill(pid_, SIGKILL);
    }
  };
  while (outFd_ >= 0 || errFd_ >= 0) {
    // Both pipes are watched together, because a child blocked on a full stderr would never finish
    // its stdout.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - steady_clock::now());
    const int ready =
        poll(fds, 2,
             result_.timedOut
                 ? -1
                 : static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count())));
    if (ready < 0 && errno != EINTR)
      Fail("poll");
    if (ready > 0) {
      // Tests for any event, not just POLLIN: a hang-up must also lead to the read that finds end
      // of file.
      if (fds[0].revents != 0)
        ReadInto(outFd_, result_.out);
      if (fds[1].revents != 0)
        ReadInto(errFd_, result_.err);
    }
    killAtDeadline();
  }
  // Its output is closed; a child that lives on without it still meets the deadline.
  while (!Ended()) {
    killAtDeadline();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return result_;
}

// A child that survives the signal is still held to the deadline by Wait.
ChildResult Child::Kill(int signal) {
  if (!Ended())
    kill(pid_, signal);
  return Wait();
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options) {
  return Child(program, args, options).Wait();
}

}  // namespace quorvel::testing
