#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fileaccess/system_host_io.h"

namespace quorvel::testing {

enum class HostCall {
  kOpen,
  kStat,
  kFstat,
  kPread,
  kPwrite,
  kFtruncate,
  kFsync,
  kClose,
  kLock,
  kFstatTimes,
  kFutimens,
  kPathOf,
  kCount
};

// The calls of a host, the real one unless another is given, except those chosen to fail.
class FailingHostIo : public HostIo {
 public:
  FailingHostIo() : FailingHostIo(system_) {}
  explicit FailingHostIo(HostIo& host) : host_(host) {}

  // The nth call of `call` from now on fails with `error`, and so do the `times - 1` after it.
  void Fail(HostCall call, int nth, int error, int times = 1);
  // From now on each write call writes at most `bytes` bytes, as a device may; 0 lifts the limit.
  void LimitWrites(std::size_t bytes) { writeLimit_ = bytes; }
  // Runs `action` just before the nth call of `call` from now on reaches the host, as another
  // program might act between two calls.
  void Before(HostCall call, int nth, std::function<void()> action);
  void BeforeNextOpen(std::function<void()> action) {
    Before(HostCall::kOpen, 1, std::move(action));
  }
  // From now on no call fails, nothing runs between calls and writes are whole.
  void Heal();
  // The flags of every open so far, in order.
  const std::vector<int>& openFlags() const { return openFlags_; }
  // How many calls of `call` were made so far.
  int Count(HostCall call) const { return Slot(call).made; }
  // How many bytes the reads so far gave.
  int64_t BytesRead() const { return bytesRead_; }

  int Open(const char* path, int flags, mode_t mode) override;
  int Stat(const char* path, FileStatus* status) override;
  int Fstat(int fd, FileStatus* status) override;
  ssize_t Pread(int fd, void* buffer, size_t count, int64_t offset) override;
  ssize_t Pwrite(int fd, const void* buffer, size_t count, int64_t offset) override;
  int Ftruncate(int fd, int64_t length) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Lock(int fd, short type) override;
  int FstatTimes(int fd, FileStatus* status) override;
  int Futimens(int fd, const struct timespec times[2]) override;
  ssize_t PathOf(int fd, char* buffer, size_t size) override;

 private:
  struct Plan {
    int made = 0;
    int failFrom = 0;  // 0: never
    int failUntil = 0;
    int error = 0;
    int actAt = 0;  // 0: never
    std::function<void()> action;
  };
  Plan& Slot(HostCall call) { return plans_[static_cast<std::size_t>(call)]; }
  const Plan& Slot(HostCall call) const { return plans_[static_cast<std::size_t>(call)]; }
  // Counts the call and runs what is to happen before it; true (with errno set) when it is to
  // fail.
  bool Fails(HostCall call);

  SystemHostIo system_;
  HostIo& host_;
  std::array<Plan, static_cast<std::size_t>(HostCall::kCount)> plans_{};
  std::size_t writeLimit_ = 0;
  int64_t bytesRead_ = 0;
  std::vector<int> openFlags_;
};

}  // namespace quorvel::testing
