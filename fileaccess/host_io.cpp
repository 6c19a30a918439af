#include "fileaccess/host_io.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quorvel {
namespace {

// Leaves the times out on purpose: once a program has read a file's times, the kernel gives each
// later write a fresh time stamp, and every fsync then writes the inode as well as the data.
int StatWithoutTimes(int dirFd, const char* path, int flags, struct stat* info) {
  struct statx found {};
  if (::statx(dirFd, path, flags, STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE, &found) != 0)
    return -1;
  *info = {};
  info->st_mode = found.stx_mode;
  info->st_dev = makedev(found.stx_dev_major, found.stx_dev_minor);
  info->st_ino = found.stx_ino;
  info->st_size = static_cast<off_t>(found.stx_size);
  return 0;
}

}  // namespace

int PosixHostIo::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int PosixHostIo::Stat(const char* path, struct stat* info) {
  return StatWithoutTimes(AT_FDCWD, path, 0, info);
}
int PosixHostIo::Fstat(int fd, struct stat* info) {
  return StatWithoutTimes(fd, "", AT_EMPTY_PATH, info);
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
int PosixHostIo::Lock(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole);
}

}  // namespace quorvel
