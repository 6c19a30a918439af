#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileaccess/host_io.h"

namespace quorvel::testing {

// One change a program made to a file's content, in the order it made them.
struct FileChange {
  enum class Kind { kWrite, kSetLength, kFlush };
  Kind kind = Kind::kWrite;
  int64_t offset = 0;  // where a write begins; the new length of kSetLength
  std::string bytes;   // what a write wrote, as far as it got
};

// Passes every call on to another host and records the writes, changes of length and flushes
// that succeed: the program's side of what a crash could interrupt. Meant for a host with one file.
class RecordingHostIo : public HostIo {
 public:
  explicit RecordingHostIo(HostIo& host) : host_(host) {}

  const std::vector<FileChange>& changes() const { return changes_; }
  void Clear() { changes_.clear(); }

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
  HostIo& host_;
  std::vector<FileChange> changes_;
};

}  // namespace quorvel::testing
