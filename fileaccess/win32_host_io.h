#pragma once

#include <map>
#include <mutex>

#include "fileaccess/host_io.h"

namespace quorvel {

// The file calls of Windows behind the seam, answering as the POSIX host does: paths in UTF-8,
// errno set from the system's error. Files are opened sharing read, write and delete, so another
// program may still rename or remove a file this one has open, as on Linux. Locks are LockFileEx
// over the whole file; Windows enforces them against other programs' reads and writes.
class Win32HostIo : public HostIo {
 public:
  Win32HostIo() = default;
  ~Win32HostIo() override;
  Win32HostIo(const Win32HostIo&) = delete;
  Win32HostIo& operator=(const Win32HostIo&) = delete;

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
  struct OpenHandle {
    void* handle = nullptr;
    bool readable = false;
    bool writable = false;
    bool append = false;
    short lock = F_UNLCK;
  };

  // The open handle, or null with errno set to EBADF.
  OpenHandle* Find(int fd);

  std::mutex mutex_;  // guards the table, not the calls
  std::map<int, OpenHandle> open_;
};

}  // namespace quorvel
