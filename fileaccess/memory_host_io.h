#pragma once

#include <map>
#include <memory>
#include <string>

#include "fileaccess/host_io.h"

namespace quorvel {

// A host with one file, held in memory: for working out what a file of given bytes would give,
// and for fuzzing without system calls. It answers the file services' calls as the POSIX host
// does for one ordinary file at one path: every other path names nothing, descriptors keep the
// access they were opened with, and an open file outlives its removal. Locks never conflict: there
// is no other program.
class MemoryHostIo : public HostIo {
 public:
  // `path` holds `bytes`.
  MemoryHostIo(std::string path, std::string bytes);
  // Nothing at `path` yet.
  explicit MemoryHostIo(std::string path);

  bool exists() const { return file_ != nullptr; }
  // The file's bytes; empty when it does not exist.
  const std::string& bytes() const;
  // As another program removing the file: open descriptors keep what they have.
  void Remove() { file_.reset(); }

  int Open(const char* path, int flags, mode_t mode) override;
  int Stat(const char* path, FileStatus* status) override;
  int Fstat(int fd, FileStatus* status) override;
  ssize_t Pread(int fd, void* buffer, size_t count, int64_t offset) override;
  ssize_t Pwrite(int fd, const void* buffer, size_t count, int64_t offset) override;
  int Ftruncate(int fd, int64_t length) override;
  int Fsync(int fd) override;
  int Close(int fd) override;
  int Lock(int fd, short type) override;
  int FstatTimes(int fd, FileStatus* status) override;
  int Futimens(int fd, const struct timespec times[2]) override;
  ssize_t PathOf(int fd, char* buffer, size_t size) override;

 private:
  // Times are counted, not read from a clock: each change is one tick later than the last.
  struct Inode {
    uint64_t number = 0;
    std::string bytes;
    struct timespec modified {};
    struct timespec changed {};
  };
  struct Descriptor {
    std::shared_ptr<Inode> inode;
    bool readable = false;
    bool writable = false;
  };

  std::shared_ptr<Inode> NewInode(std::string bytes);
  void Describe(const Inode& inode, FileStatus* status) const;
  // A write or a change of length: both times move on.
  void Touch(Inode& inode);
  // The open descriptor, or null with errno set.
  Descriptor* Find(int fd);

  // Before file_, which the constructor numbers from it.
  uint64_t lastInode_ = 0;
  int64_t clock_ = 0;
  std::string path_;
  std::shared_ptr<Inode> file_;
  std::map<int, Descriptor> open_;
};

}  // namespace quorvel
