#include "fileaccess/host_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace quorvel {

int PosixHostIo::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int PosixHostIo::Stat(const char* path, struct stat* info) {
  return ::stat(path, info);
}
int PosixHostIo::Fstat(int fd, struct stat* info) {
  return ::fstat(fd, info);
}
ssize_t PosixHostIo::Pread(int fd, void* buffer, size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t PosixHostIo::Pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  return ::pwrite(fd, buffer, count, offset);
}
int PosixHostIo::Ftruncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}
int PosixHostIo::Fsync(int fd) {
  return ::fsync(fd);
}
int PosixHostIo::Close(int fd) {
  return ::close(fd);
}

}  // namespace quorvel
