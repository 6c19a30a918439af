/*
 * Plays a file system with a single path, whose file is an inode held in memory. Open hands out a
 * descriptor that shares ownership of that inode; the later calls find it by number, check the
 * access it was opened with and work on the inode's bytes. Dropping file_ takes away only the
 * name, so open descriptors keep the old inode while a creating open makes a new one. Failures
 * return -1 with errno set, as a system call would.
 */
#include "fileaccess/memory_host_io.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quorvel {
namespace {

constexpr int kFirstFd = 3;

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

MemoryHostIo::MemoryHostIo(std::string path, std::string bytes)
    : path_(std::move(path)), file_(NewInode(std::move(bytes))) {}

MemoryHostIo::MemoryHostIo(std::string path) : path_(std::move(path)) {}

const std::string& MemoryHostIo::bytes() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  return file_ ? file_->bytes : kNone;
}

std::shared_ptr<MemoryHostIo::Inode> MemoryHostIo::NewInode(std::string bytes) {
  auto inode = std::make_shared<Inode>();
  // Numbers start at 1 and are not reused, so a file created again after a removal has a different
  // identity from the one still open.
  inode->number = ++lastInode_;
  inode->bytes = std::move(bytes);
  return inode;
}

void MemoryHostIo::Describe(const Inode& inode, FileStatus* status) const {
  *status = {};
  status->kind = FileKind::kOrdinary;
  status->size = static_cast<int64_t>(inode.bytes.size());
  status->device = 1;
  status->index = inode.number;
  // The path is the one name a file can have: an inode that file_ no longer holds counts 0 links.
  status->links = file_.get() == &inode ? 1 : 0;
  status->modified = inode.modified;
  status->changed = inode.changed;
}

void MemoryHostIo::Touch(Inode& inode) {
  clock_ += 1;
  // The tick count goes into the nanoseconds: the third tick gives {0, 3}. Two changes in a row
  // therefore never carry equal times.
  inode.modified = inode.changed = {0, static_cast<long>(clock_)};
}

MemoryHostIo::Descriptor* MemoryHostIo::Find(int fd) {
  const auto found = open_.find(fd);
  if (found == open_.end()) {
    errno = EBADF;
    return nullptr;
  }
  return &found->second;
}

int MemoryHostIo::Open(const char* path, int flags, mode_t) {
  if (path_ != path)
    return Fail(ENOENT);
  if (!file_) {
    if (!(flags & O_CREAT))
      return Fail(ENOENT);
    file_ = NewInode({});
  }
  const int access = flags & O_ACCMODE;
  // O_RDWR differs from both constants compared here, so it gives both rights.
  Descriptor descriptor{file_, access != O_WRONLY, access != O_RDONLY};
  if ((flags & O_TRUNC) && descriptor.writable)
    file_->bytes.clear();
  // Takes the lowest free number, as POSIX does: with 3 and 5 open, the next is 4.
  int fd = kFirstFd;
  while (open_.contains(fd))
    ++fd;
  open_.emplace(fd, std::move(descriptor));
  return fd;
}

int MemoryHostIo::Stat(const char* path, FileStatus* status) {
  if (path_ != path || !file_)
    return Fail(ENOENT);
  Describe(*file_, status);
  // Cleared to keep the interface's rule that only FstatTimes tells the times.
  status->modified = status->changed = {};
  return 0;
}

int MemoryHostIo::Fstat(int fd, FileStatus* status) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  Describe(*descriptor->inode, status);
  status->modified = status->changed = {};
  return 0;
}

ssize_t MemoryHostIo::Pread(int fd, void* buffer, size_t count, int64_t offset) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  if (!descriptor->readable)
    return Fail(EBADF);
  if (offset < 0)
    return Fail(EINVAL);
  const std::string& bytes = descriptor->inode->bytes;
  // Clamping the start makes a read at or past the end return 0, the sign of end of file. With 10
  // bytes, a read of 8 at offset 6 returns 4.
  const auto start = std::min(static_cast<size_t>(offset), bytes.size());
  const size_t got = std::min(count, bytes.size() - start);
  std::memcpy(buffer, bytes.data() + start, got);
  return static_cast<ssize_t>(got);
}

ssize_t MemoryHostIo::Pwrite(int fd, const void* buffer, size_t count, int64_t offset) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  if (!descriptor->writable)
    return Fail(EBADF);
  if (offset < 0)
    return Fail(EINVAL);
  std::string& bytes = descriptor->inode->bytes;
  const auto start = static_cast<size_t>(offset);
  // A write past the end fills the gap with zeros: 2 bytes written at offset 6 of a 4-byte file
  // make it 8 long, with bytes 4 and 5 zero.
  if (bytes.size() < start + count)
    bytes.resize(start + count, '\0');
  std::memcpy(bytes.data() + start, buffer, count);
  Touch(*descriptor->inode);
  return static_cast<ssize_t>(count);
}

int MemoryHostIo::Ftruncate(int fd, int64_t length) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  if (!descriptor->writable || length < 0)
    return Fail(EINVAL);
  descriptor->inode->bytes.resize(static_cast<size_t>(length), '\0');
  Touch(*descriptor->inode);
  return 0;
}

int MemoryHostIo::Fsync(int fd) {
  return Find(fd) ? 0 : -1;
}

int MemoryHostIo::Close(int fd) {
  return open_.erase(fd) == 1 ? 0 : Fail(EBADF);
}

int MemoryHostIo::Lock(int fd, short type) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  // As with fcntl, an exclusive lock needs a descriptor open for writing and a shared one needs
  // reading.
  const bool allowed = type == F_WRLCK ? descriptor->writable : descriptor->readable;
  return allowed ? 0 : Fail(EBADF);
}

int MemoryHostIo::FstatTimes(int fd, FileStatus* status) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  Describe(*descriptor->inode, status);
  return 0;
}

int MemoryHostIo::Futimens(int fd, const struct timespec times[2]) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  if (!descriptor->writable)
    return Fail(EBADF);
  Inode& inode = *descriptor->inode;
  clock_ += 1;
  // The change time moves on even when the modification time is omitted or set back, so a stamp
  // taken before still differs.
  inode.changed = {0, static_cast<long>(clock_)};
  if (times[1].tv_nsec != UTIME_OMIT)
    inode.modified = times[1];
  return 0;
}

ssize_t MemoryHostIo::PathOf(int fd, char* buffer, size_t size) {
  const Descriptor* descriptor = Find(fd);
  if (!descriptor)
    return -1;
  // Linux marks a removed file's link in /proc this way. Comparing inodes, not names, keeps the
  // mark on an old descriptor after the path has been created again.
  const std::string path = descriptor->inode == file_ ? path_ : path_ + " (deleted)";
  const size_t length = std::min(size, path.size());
  std::memcpy(buffer, path.data(), length);
  return static_cast<ssize_t>(length);
}

}  // namespace quorvel
