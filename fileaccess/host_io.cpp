/*
 * Passes each host call to one Linux system call and hands back its result, with errno as that
 * call left it. A short or interrupted transfer is not retried here. The three status calls share
 * StatOf, which asks statx for a chosen set of fields and copies them into a struct stat.
 */
#include "fileaccess/host_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace quorvel {
namespace {

constexpr unsigned kWithoutTimes = STATX_TYPE | STATX_MODE | STATX_INO | STATX_SIZE | STATX_NLINK;

// Leaves the times out unless asked: once a program has read a file's times, the kernel gives each
// later write a fresh time stamp, and every fsync then writes the inode as well as the data.
int StatOf(int dirFd, const char* path, int flags, unsigned mask, struct stat* info) {
  struct statx found {};
  if (::statx(dirFd, path, flags, mask, &found) != 0)
    return -1;
  *info = {};
  info->st_mode = found.stx_mode;
  info->st_dev = makedev(found.stx_dev_major, found.stx_dev_minor);
  info->st_ino = found.stx_ino;
  info->st_size = static_cast<off_t>(found.stx_size);
  info->st_nlink = found.stx_nlink;
  // Copied whatever the mask asked for, so after a call with kWithoutTimes the two times must not
  // be relied on.
  info->st_mtim = {found.stx_mtime.tv_sec, found.stx_mtime.tv_nsec};
  info->st_ctim = {found.stx_ctime.tv_sec, found.stx_ctime.tv_nsec};
  return 0;
}

}  // namespace

int PosixHostIo::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int PosixHostIo::Stat(const char* path, struct stat* info) {
  return StatOf(AT_FDCWD, path, 0, kWithoutTimes, info);
}
int PosixHostIo::Fstat(int fd, struct stat* info) {
  return StatOf(fd, "", AT_EMPTY_PATH, kWithoutTimes, info);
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
  // Start and length stay 0, which covers the file from its first byte to its end, however far it
  // grows. F_OFD_SETLK also requires the zeroed l_pid.
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole);
}

int PosixHostIo::FstatTimes(int fd, struct stat* info) {
  return StatOf(fd, "", AT_EMPTY_PATH, kWithoutTimes | STATX_MTIME | STATX_CTIME, info);
}
int PosixHostIo::Futimens(int fd, const struct timespec times[2]) {
  return ::futimens(fd, times);
}
ssize_t PosixHostIo::PathOf(int fd, char* buffer, size_t size) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink adds no terminating null and cuts a long path silently, so a result equal to `size`
  // may be incomplete.
  return ::readlink(link.c_str(), buffer, size);
}

}  // namespace quorvel
