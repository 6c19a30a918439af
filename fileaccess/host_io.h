#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "fileaccess/host_flags.h"

namespace quorvel {

enum class FileKind { kOrdinary, kDirectory, kOther };

// What a host tells of a file, in types wide enough on every host: a 64-bit size and file index,
// and times to the nanosecond where the file system keeps them.
struct FileStatus {
  FileKind kind = FileKind::kOther;
  int64_t size = 0;
  uint64_t device = 0;  // the device, or the volume's serial number
  uint64_t index = 0;   // the inode, or the volume's file index
  uint64_t links = 0;
  struct timespec modified {};
  struct timespec changed {};
};

// The host calls the file services make, behind one seam so that tests can make any of them fail.
// Each returns what the POSIX call of its name returns and sets errno the same way, whatever the
// host's own calls are. Stat and Fstat leave the times out; FstatTimes adds them.
class HostIo {
 public:
  virtual ~HostIo() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual int Stat(const char* path, FileStatus* status) = 0;
  virtual int Fstat(int fd, FileStatus* status) = 0;
  virtual ssize_t Pread(int fd, void* buffer, size_t count, int64_t offset) = 0;
  virtual ssize_t Pwrite(int fd, const void* buffer, size_t count, int64_t offset) = 0;
  virtual int Ftruncate(int fd, int64_t length) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  // A lock (F_RDLCK or F_WRLCK) over the whole file that belongs to the open file, without
  // waiting; a second Lock on it replaces the first.
  virtual int Lock(int fd, short type) = 0;
  virtual int FstatTimes(int fd, FileStatus* status) = 0;
  virtual int Futimens(int fd, const struct timespec times[2]) = 0;
  // The path the open file has now, as readlink(2) gives it: its length, or -1.
  virtual ssize_t PathOf(int fd, char* buffer, size_t size) = 0;
};

}  // namespace quorvel
