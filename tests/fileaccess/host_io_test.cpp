// The in-memory host stands in for the POSIX one wherever the disk is not the point (the fuzzers,
// the check that a save reads back). The same cases run through both, so the two cannot drift; on
// Windows the system's host is the Win32 one, and a row says where Windows answers otherwise.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "fileaccess/memory_host_io.h"
#include "fileaccess/system_host_io.h"
#include "support/temp_dir.h"
#include "support/wine.h"

namespace quorvel::testing {
namespace {

// One host with one path, which holds "xyz" or nothing.
struct Host {
  virtual ~Host() = default;
  virtual HostIo& io() = 0;
  virtual std::string path() const = 0;
  // As another program removing the file.
  virtual void Remove() = 0;
};

struct SystemHost : Host {
  explicit SystemHost(bool exists) {
    if (exists)
      WriteBytes(path(), "xyz");
  }
  HostIo& io() override { return host; }
  std::string path() const override { return dir.Path("TRACK.DAT"); }
  void Remove() override { std::filesystem::remove(path()); }
  TempDir dir;
  SystemHostIo host;
};

struct MemoryHost : Host {
  explicit MemoryHost(bool exists)
      : host(exists ? MemoryHostIo("/m/TRACK.DAT", "xyz") : MemoryHostIo("/m/TRACK.DAT")) {}
  HostIo& io() override { return host; }
  std::string path() const override { return "/m/TRACK.DAT"; }
  void Remove() override { host.Remove(); }
  MemoryHostIo host;
};

std::string ErrorName(int error) {
  switch (error) {
    case ENOENT:
      return "ENOENT";
    case EBADF:
      return "EBADF";
    case EINVAL:
      return "EINVAL";
    case EACCES:
      return "EACCES";
    default:
      return "errno " + std::to_string(error);
  }
}

// What a call gave, as the same text on every host: descriptors and inode numbers differ.
std::string Result(long long value) {
  return value < 0 ? ErrorName(errno) : std::to_string(value);
}

std::string SizeOf(HostIo& io, int fd) {
  FileStatus status;
  return io.Fstat(fd, &status) == 0 ? std::to_string(status.size) : Result(-1);
}

std::string Read(HostIo& io, int fd, int64_t offset) {
  char buffer[16] = {};
  const ssize_t got = io.Pread(fd, buffer, sizeof buffer, offset);
  return got < 0 ? Result(got) : std::string(buffer, static_cast<std::size_t>(got));
}

// Each step's result in turn, so the order of the calls is the order written.
class Transcript {
 public:
  Transcript& operator<<(const std::string& result) {
    text_ += (text_.empty() ? "" : " ") + result;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

struct Case {
  const char* label;
  bool exists;
  std::function<void(Host&, Transcript&)> run;
  std::string expected;
  // What the system's host may give instead on Windows, and what it gives under Wine, where
  // they differ.
  std::string onWindows = "";
  std::string underWine = "";
};

class BothHosts : public ::testing::TestWithParam<Case> {};

TEST_P(BothHosts, GiveTheSameResults) {
  const Case& c = GetParam();
  SystemHost system(c.exists);
  MemoryHost memory(c.exists);
  Transcript onSystem;
  Transcript inMemory;
  c.run(system, onSystem);
  c.run(memory, inMemory);
#ifdef _WIN32
  if (UnderWine() && !c.underWine.empty()) {
    EXPECT_EQ(onSystem.text(), c.underWine) << "Win32 host under Wine";
  } else if (!c.onWindows.empty() && onSystem.text() != c.expected) {
    EXPECT_EQ(onSystem.text(), c.onWindows) << "Win32 host";
  } else {
    EXPECT_EQ(onSystem.text(), c.expected) << "Win32 host";
  }
#else
  EXPECT_EQ(onSystem.text(), c.expected) << "POSIX host";
#endif
  EXPECT_EQ(inMemory.text(), c.expected) << "in-memory host";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BothHosts,
    ::testing::Values(Case{"NothingIsCreatedUnlessAsked", false,
                           [](Host& h, Transcript& log) {
                             FileStatus status;
                             log << Result(h.io().Open(h.path().c_str(), O_RDWR, 0));
                             log << Result(h.io().Stat(h.path().c_str(), &status));
                           },
                           "ENOENT ENOENT"},
                      Case{"WritesExtendWithZerosAndLengthsCut", false,
                           [](Host& h, Transcript& log) {
                             HostIo& io = h.io();
                             const int fd = io.Open(h.path().c_str(), O_RDWR | O_CREAT, 0644);
                             log << Result(io.Pwrite(fd, "abc", 3, 2)) << SizeOf(io, fd);
                             log << (Read(io, fd, 0) == std::string("\0\0abc", 5) ? "zeros"
                                                                                  : "other");
                             log << "[" + Read(io, fd, 9) + "]" << Result(io.Ftruncate(fd, 1))
                                 << SizeOf(io, fd);
                             log << Result(io.Fsync(fd)) << Result(io.Close(fd))
                                 << Result(io.Close(fd));
                           },
                           "3 5 zeros [] 0 1 0 0 EBADF"},
                      Case{"AReadOnlyDescriptorNeitherWritesNorTakesAWriteLock", true,
                           [](Host& h, Transcript& log) {
                             HostIo& io = h.io();
                             const int fd = io.Open(h.path().c_str(), O_RDONLY, 0);
                             log << Read(io, fd, 0) << Result(io.Pwrite(fd, "a", 1, 0));
                             log << Result(io.Ftruncate(fd, 0)) << Result(io.Lock(fd, F_WRLCK));
                             log << Result(io.Lock(fd, F_RDLCK));
                             io.Close(fd);
                           },
                           "xyz EBADF EINVAL EBADF 0"},
                      Case{"TruncatingOpenEmptiesTheFile", true,
                           [](Host& h, Transcript& log) {
                             HostIo& io = h.io();
                             const int fd = io.Open(h.path().c_str(), O_WRONLY | O_TRUNC, 0);
                             log << SizeOf(io, fd) << Read(io, fd, 0);
                             io.Close(fd);
                           },
                           "0 EBADF"},
                      Case{"AnOpenFileOutlivesItsRemovalAndANewOneIsAnother", true,
                           [](Host& h, Transcript& log) {
                             HostIo& io = h.io();
                             const int old = io.Open(h.path().c_str(), O_RDWR, 0);
                             h.Remove();
                             FileStatus status;
                             log << Result(io.Stat(h.path().c_str(), &status)) << Read(io, old, 0);
                             const int fresh = io.Open(h.path().c_str(), O_RDWR | O_CREAT, 0644);
                             if (fresh < 0) {
                               log << Result(fresh);
                               io.Close(old);
                               return;
                             }
                             FileStatus before;
                             FileStatus after;
                             io.Fstat(old, &before);
                             io.Fstat(fresh, &after);
                             log << (before.index == after.index ? "same" : "another")
                                 << SizeOf(io, fresh);
                             io.Close(old);
                             io.Close(fresh);
                           },
                           "ENOENT xyz another 0",
                           // Where the file system keeps a deleted file's name until the file
                           // closes, the name can't be had again until then.
                           "ENOENT xyz ENOENT",
                           // Wine keeps the name and the file, and says nothing of the deletion
                           // to come: the same file opens again under it.
                           "0 xyz same 3"}),
    [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace quorvel::testing
