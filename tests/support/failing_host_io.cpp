/*
 * Forwards file calls to a host while counting them by kind, and fails or interrupts chosen ones.
 * Fail and Before turn "the nth from now" into an absolute count in the Plan of that kind. Each
 * forwarding method first asks Fails, which advances the count and compares it with the plan, and
 * reaches the host only if the call is not to fail; Close alone goes on regardless.
 */
#include "support/failing_host_io.h"

#include <cerrno>
#include <utility>

namespace quorvel::testing {

void FailingHostIo::Fail(HostCall call, int nth, int error, int times) {
  Plan& plan = Slot(call);
  // With 3 calls made, `nth` 1 and `times` 2 fail calls 4 and 5. Each kind has one plan, so a
  // later Fail replaces the earlier range.
  plan.failFrom = plan.made + nth;
  plan.failUntil = plan.failFrom + times - 1;
  plan.error = error;
}

void FailingHostIo::Before(HostCall call, int nth, std::function<void()> action) {
  Plan& plan = Slot(call);
  plan.actAt = plan.made + nth;
  plan.action = std::move(action);
}

void FailingHostIo::Heal() {
  for (Plan& plan : plans_) {
    // The count is kept, so Count still covers the calls made before healing.
    const int made = plan.made;
    plan = Plan{};
    plan.made = made;
  }
  writeLimit_ = 0;
}

bool FailingHostIo::Fails(HostCall call) {
  Plan& plan = Slot(call);
  plan.made += 1;
  if (plan.made == plan.actAt) {
    // Emptied before it runs, so the action can plan another for the same kind without having it
    // wiped afterwards.
    if (auto action = std::exchange(plan.action, nullptr))
      action();
  }
  if (plan.failFrom == 0 || plan.made < plan.failFrom || plan.made > plan.failUntil)
    return false;
  // Set after the action, which may change errno itself.
  errno = plan.error;
  return true;
}

int FailingHostIo::Open(const char* path, int flags, mode_t mode) {
  // Noted before the outcome is known, so opens that fail are listed too.
  openFlags_.push_back(flags);
  return Fails(HostCall::kOpen) ? -1 : host_.Open(path, flags, mode);
}
int FailingHostIo::Stat(const char* path, FileStatus* status) {
  return Fails(HostCall::kStat) ? -1 : host_.Stat(path, status);
}
int FailingHostIo::Fstat(int fd, FileStatus* status) {
  return Fails(HostCall::kFstat) ? -1 : host_.Fstat(fd, status);
}
ssize_t FailingHostIo::Pread(int fd, void* buffer, size_t count, int64_t offset) {
  if (Fails(HostCall::kPread))
    return -1;
  const ssize_t got = host_.Pread(fd, buffer, count, offset);
  // Adds what was really read; an error or the end of the file adds nothing.
  if (got > 0)
    bytesRead_ += got;
  return got;
}
ssize_t FailingHostIo::Pwrite(int fd, const void* buffer, size_t count, int64_t offset) {
  if (Fails(HostCall::kPwrite))
    return -1;
  // The shortened count comes back as an ordinary short write. Under a limit of 4, a caller with
  // 10 bytes has to go on with the rest: 4, 4, then 2.
  if (writeLimit_ != 0 && count > writeLimit_)
    count = writeLimit_;
  return host_.Pwrite(fd, buffer, count, offset);
}
int FailingHostIo::Ftruncate(int fd, int64_t length) {
  return Fails(HostCall::kFtruncate) ? -1 : host_.Ftruncate(fd, length);
}
int FailingHostIo::Fsync(int fd) {
  return Fails(HostCall::kFsync) ? -1 : host_.Fsync(fd);
}
int FailingHostIo::Close(int fd) {
  // The descriptor is released even when the call reports a failure, as on Linux. What is to
  // happen before the call happens before the release.
  const bool fails = Fails(HostCall::kClose);
  const int result = host_.Close(fd);
  return fails ? -1 : result;
}

int FailingHostIo::Lock(int fd, short type) {
  return Fails(HostCall::kLock) ? -1 : host_.Lock(fd, type);
}
int FailingHostIo::FstatTimes(int fd, FileStatus* status) {
  return Fails(HostCall::kFstatTimes) ? -1 : host_.FstatTimes(fd, status);
}
int FailingHostIo::Futimens(int fd, const struct timespec times[2]) {
  return Fails(HostCall::kFutimens) ? -1 : host_.Futimens(fd, times);
}
ssize_t FailingHostIo::PathOf(int fd, char* buffer, size_t size) {
  return Fails(HostCall::kPathOf) ? -1 : host_.PathOf(fd, buffer, size);
}

}  // namespace quorvel::testing
