#pragma once

#include <string>

#include "fileaccess/host_io.h"

namespace quorvel {

// One file held in memory, whatever path it is opened by: for working out what a file of given
// bytes would give, without touching the disk. Opening it again gives the same file.
class MemoryHostIo : public HostIo {
 public:
  explicit MemoryHostIo(std::string bytes) : bytes_(std::move(bytes)) {}

  const std::string& bytes() const { return bytes_; }

  int Open(const char* path, int flags, mode_t mode) override;
  int Stat(const char* path, struct stat* info) override;
  int Fstat(int fd, struct stat* info) override;
  ssize_t Pread(int fd, void* buffer, size_t count, off_t offset) override;
  ssize_t Pwrite(int fd, const void* buffer, size_t count, off_t offset) override;
  int Ftruncate(int fd, off_t length) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Lock(int fd, short type) override;

 private:
  std::string bytes_;
};

}  // namespace quorvel
