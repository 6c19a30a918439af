#include "fileaccess/memory_host_io.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

namespace quorvel {
namespace {

constexpr int kFd = 3;

void Describe(const std::string& bytes, struct stat* info) {
  *info = {};
  info->st_mode = S_IFREG | 0644;
  info->st_dev = 1;
  info->st_ino = 1;
  info->st_size = static_cast<off_t>(bytes.size());
}

}  // namespace

int MemoryHostIo::Open(const char*, int flags, mode_t) {
  if (flags & O_TRUNC)
    bytes_.clear();
  return kFd;
}
int MemoryHostIo::Stat(const char*, struct stat* info) {
  Describe(bytes_, info);
  return 0;
}
int MemoryHostIo::Fstat(int, struct stat* info) {
  Describe(bytes_, info);
  return 0;
}
ssize_t MemoryHostIo::Pread(int, void* buffer, size_t count, off_t offset) {
  const auto start = std::min(static_cast<size_t>(offset), bytes_.size());
  const size_t got = std::min(count, bytes_.size() - start);
  std::memcpy(buffer, bytes_.data() + start, got);
  return static_cast<ssize_t>(got);
}
ssize_t MemoryHostIo::Pwrite(int, const void* buffer, size_t count, off_t offset) {
  const auto start = static_cast<size_t>(offset);
  if (bytes_.size() < start + count)
    bytes_.resize(start + count, '\0');
  std::memcpy(bytes_.data() + start, buffer, count);
  return static_cast<ssize_t>(count);
}
int MemoryHostIo::Ftruncate(int, off_t length) {
  bytes_.resize(static_cast<size_t>(length), '\0');
  return 0;
}
int MemoryHostIo::Fsync(int) {
  return 0;
}
int MemoryHostIo::Close(int) {
  return 0;
}
int MemoryHostIo::Lock(int, short) {
  return 0;
}

}  // namespace quorvel
