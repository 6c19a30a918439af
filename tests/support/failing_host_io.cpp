#include "support/failing_host_io.h"

#include <cerrno>
#include <utility>

namespace quorvel::testing {

void FailingHostIo::Fail(HostCall call, int nth, int error, int times) {
  Plan& plan = Slot(call);
  plan.failFrom = plan.made + nth;
  plan.failUntil = plan.failFrom + times - 1;
  plan.error = error;
}

bool FailingHostIo::Fails(HostCall call) {
  Plan& plan = Slot(call);
  plan.made += 1;
  if (plan.failFrom == 0 || plan.made < plan.failFrom || plan.made > plan.failUntil)
    return false;
  errno = plan.error;
  return true;
}

int FailingHostIo::Open(const char* path, int flags, mode_t mode) {
  if (auto action = std::exchange(beforeOpen_, nullptr))
    action();
  openFlags_.push_back(flags);
  return Fails(HostCall::kOpen) ? -1 : PosixHostIo::Open(path, flags, mode);
}
int FailingHostIo::Stat(const char* path, struct stat* info) {
  return Fails(HostCall::kStat) ? -1 : PosixHostIo::Stat(path, info);
}
int FailingHostIo::Fstat(int fd, struct stat* info) {
  return Fails(HostCall::kFstat) ? -1 : PosixHostIo::Fstat(fd, info);
}
ssize_t FailingHostIo::Pread(int fd, void* buffer, size_t count, off_t offset) {
  return Fails(HostCall::kPread) ? -1 : PosixHostIo::Pread(fd, buffer, count, offset);
}
ssize_t FailingHostIo::Pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (Fails(HostCall::kPwrite))
    return -1;
  if (writeLimit_ != 0 && count > writeLimit_)
    count = writeLimit_;
  return PosixHostIo::Pwrite(fd, buffer, count, offset);
}
int FailingHostIo::Ftruncate(int fd, off_t length) {
  return Fails(HostCall::kFtruncate) ? -1 : PosixHostIo::Ftruncate(fd, length);
}
int FailingHostIo::Fsync(int fd) {
  return Fails(HostCall::kFsync) ? -1 : PosixHostIo::Fsync(fd);
}
int FailingHostIo::Close(int fd) {
  // The descriptor is released even when the call reports a failure, as on Linux.
  const int result = PosixHostIo::Close(fd);
  return Fails(HostCall::kClose) ? -1 : result;
}

int FailingHostIo::Lock(int fd, short type) {
  return Fails(HostCall::kLock) ? -1 : PosixHostIo::Lock(fd, type);
}

}  // namespace quorvel::testing
