/*
 * Declares the HostIo that SystemHostIo names when _WIN32 is not defined. It adds no data member,
 * where Win32HostIo keeps a table of handles and a mutex; an int descriptor links Open to the
 * later calls.
 */
#pragma once

#include "fileaccess/host_io.h"

namespace quorvel {

class PosixHostIo : public HostIo {
 public:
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
};

}  // namespace quorvel
