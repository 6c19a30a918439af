/*
 * Answers the host interface with Linux system calls, keeping no state between them, so each
 * descriptor stays the caller's to close. Path and descriptor lookups meet in StatOf, which turns
 * statx's answer into a FileStatus; only FstatTimes adds the times to the fields it asks for.
 */
#include "fileaccess/posix_host_io.h"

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
int StatOf(int dirFd, const char* path, int flags, unsigned mask, FileStatus* status) {
  struct statx found {};
  if (::statx(dirFd, path, flags, mask, &found) != 0)
    return -1;
  *status = {};
  // Flags of 0 make statx follow symbolic links, so a path lookup tells the kind of the link's
  // target. Devices, pipes and sockets come out as kOther.
  status->kind = S_ISREG(found.stx_mode)   ? FileKind::kOrdinary
                 : S_ISDIR(found.stx_mode) ? FileKind::kDirectory
                                           : FileKind::kOther;
  status->size = static_cast<int64_t>(found.stx_size);
  // Major and minor are packed into one number, which together with the inode number identifies a
  // file; inode numbers alone repeat across file systems.
  status->device = makedev(found.stx_dev_major, found.stx_dev_minor);
  status->index = found.stx_ino;
  status->links = found.stx_nlink;
  status->modified = {found.stx_mtime.tv_sec, found.stx_mtime.tv_nsec};
  status->changed = {found.stx_ctime.tv_sec, found.stx_ctime.tv_nsec};
  return 0;
}

}  // namespace

int PosixHostIo::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
int PosixHostIo::Stat(const char* path, FileStatus* status) {
  return StatOf(AT_FDCWD, path, 0, kWithoutTimes, status);
}
int PosixHostIo::Fstat(int fd, FileStatus* status) {
  // AT_EMPTY_PATH makes statx describe the descriptor itself, so the answer holds even after the
  // file was renamed or deleted.
  return StatOf(fd, "", AT_EMPTY_PATH, kWithoutTimes, status);
}
ssize_t PosixHostIo::Pread(int fd, void* buffer, size_t count, int64_t offset) {
  return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}
ssize_t PosixHostIo::Pwrite(int fd, const void* buffer, size_t count, int64_t offset) {
  return ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
}
int PosixHostIo::Ftruncate(int fd, int64_t length) {
  return ::ftruncate(fd, static_cast<off_t>(length));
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
  // The lock belongs to the open file description, so closing another descriptor of the same file
  // does not release it, as it would with F_SETLK. A conflicting lock fails at once instead of
  // waiting.
  return ::fcntl(fd, F_OFD_SETLK, &whole);
}

int PosixHostIo::FstatTimes(int fd, FileStatus* status) {
  return StatOf(fd, "", AT_EMPTY_PATH, kWithoutTimes | STATX_MTIME | STATX_CTIME, status);
}
int PosixHostIo::Futimens(int fd, const struct timespec times[2]) {
  return ::futimens(fd, times);
}
ssize_t PosixHostIo::PathOf(int fd, char* buffer, size_t size) {
  // The kernel keeps this link up to date, so it follows a rename made after the open. Without
  // /proc mounted, readlink fails and returns -1.
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  return ::readlink(link.c_str(), buffer, size);
}

}  // namespace quorvel
