#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace quorvel {

// The host calls the file services make, behind one seam so that tests can make any of them fail.
// Each returns what the POSIX call returns and sets errno the same way. Stat and Fstat fill
// st_mode, st_dev, st_ino, st_size and st_nlink only; FstatTimes adds st_mtim and st_ctim.
class HostIo {
 public:
  virtual ~HostIo() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int Stat(const char* path, struct stat* info) = 0;
  virtual int Fstat(int fd, struct stat* info) = 0;
  virtual ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) = 0;
  virtual ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) = 0;
  virtual int Ftruncate(int fd, off_t length) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  // An open file description lock (F_RDLCK or F_WRLCK) over the whole file, without waiting.
  virtual int Lock(int fd, short type) = 0;
  virtual int FstatTimes(int fd, struct stat* info) = 0;
  virtual int Futimens(int fd, const struct timespec times[2]) = 0;
  // The path the open file has now, as readlink(2) gives it: its length, or -1.
  virtual ssize_t PathOf(int fd, char* buffer, size_t size) = 0;
};

class PosixHostIo : public HostIo {
 public:
  int Open(const char* path, int flags, mode_t mode) override;
  int Stat(const char* path, struct stat* info) override;
  int Fstat(int fd, struct stat* info) override;
  ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) override;
  ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) override;
  int Ftruncate(int fd, off_t length) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Lock(int fd, short type) override;
  int FstatTimes(int fd, struct stat* info) override;
  int Futimens(int fd, const struct timespec times[2]) override;
  ssize_t PathOf(int fd, char* buffer, size_t size) override;
};

}  // namespace quorvel
