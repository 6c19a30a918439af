/*
 * Forwards each call to another host and hands back that host's result unchanged. Calls that alter
 * or flush the content also append to one list, in the order they succeeded, and that list can be
 * replayed up to a chosen point. An entry doesn't say which descriptor it came from, so changes to
 * two files would run together.
 */
#include "support/recording_host_io.h"

namespace quorvel::testing {

int RecordingHostIo::Open(const char* path, int flags, mode_t mode) {
  return host_.Open(path, flags, mode);
}
int RecordingHostIo::Stat(const char* path, FileStatus* status) {
  return host_.Stat(path, status);
}
int RecordingHostIo::Fstat(int fd, FileStatus* status) {
  return host_.Fstat(fd, status);
}
ssize_t RecordingHostIo::Pread(int fd, void* buffer, size_t count, int64_t offset) {
  return host_.Pread(fd, buffer, count, offset);
}
ssize_t RecordingHostIo::Pwrite(int fd, const void* buffer, size_t count, int64_t offset) {
  const ssize_t written = host_.Pwrite(fd, buffer, count, offset);
  // A short write keeps only the bytes that got through: of 100 asked and 60 written, 60 are
  // recorded. Errors and writes of nothing leave no entry.
  if (written > 0) {
    changes_.push_back(
        {FileChange::Kind::kWrite, offset,
         std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(written))});
  }
  return written;
}
int RecordingHostIo::Ftruncate(int fd, int64_t length) {
  const int result = host_.Ftruncate(fd, length);
  if (result == 0)
    changes_.push_back({FileChange::Kind::kSetLength, length, {}});
  return result;
}
int RecordingHostIo::Fsync(int fd) {
  const int result = host_.Fsync(fd);
  // A failed flush is left out, as it doesn't show that the earlier writes are on the disk.
  if (result == 0)
    changes_.push_back({FileChange::Kind::kFlush, 0, {}});
  return result;
}
int RecordingHostIo::Close(int fd) {
  return host_.Close(fd);
}
int RecordingHostIo::Lock(int fd, short type) {
  return host_.Lock(fd, type);
}
int RecordingHostIo::FstatTimes(int fd, FileStatus* status) {
  return host_.FstatTimes(fd, status);
}
int RecordingHostIo::Futimens(int fd, const struct timespec times[2]) {
  return host_.Futimens(fd, times);
}
ssize_t RecordingHostIo::PathOf(int fd, char* buffer, size_t size) {
  return host_.PathOf(fd, buffer, size);
}

}  // namespace quorvel::testing
