/*
 * Gives tests real files on the system's disk: a private folder that lasts as long as its object,
 * whole-file reads and writes, status lookups and a switch that makes a file refuse writes. Making
 * the folder and the read, write and status helpers throw on failure, while the switch reports it
 * as false. The folder's destructor turns that switch off on its direct entries before it removes
 * them.
 */
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>

#include "fileaccess/win32_errors.h"
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "fileaccess/system_host_io.h"

namespace quorvel::testing {

TempDir::TempDir() {
  // A name nobody else holds: create_directory fails where the folder exists already.
  std::random_device random;
  // A name already taken only leads to the next attempt; other errors leave create_directory as
  // exceptions.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The 13 characters of prefix, 8 hex digits and the closing zero take 22 of the 32 bytes.
    std::snprintf(name, sizeof name, "quorvel-test-%08x", random());
    root_ = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::create_directory(root_)) {
      // Private, as mkdtemp makes it: Qt refuses a runtime folder that others may read.
      std::filesystem::permissions(root_, std::filesystem::perms::owner_all);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // On Linux an immutable file can't be deleted, so the attribute goes first. Files in subfolders
  // are not visited here.
  for (const auto& entry : std::filesystem::directory_iterator(root_, ignored)) {
    SetImmutable(entry.path().string(), false);
  }
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  WriteBytes(path, bytes);
  return path;
}

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order; sorting lets a test compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode keeps Windows from turning each newline into two bytes, so the file holds exactly
  // these bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SetImmutable(const std::string& path, bool on) {
#ifdef _WIN32
  const std::wstring name = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !SetFileAttributesW(name.c_str(), on ? attributes | FILE_ATTRIBUTE_READONLY
                                           : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
    return false;
  }
  if (!on)
    return true;
  // Wine run as root writes to a read-only file all the same.
  SystemHostIo host;
  // Opening for writing is the probe: a refusal shows that the attribute works. If the file opens,
  // the former attributes are put back and the caller gets false.
  const int fd = host.Open(path.c_str(), O_RDWR, 0);
  if (fd < 0)
    return true;
  host.Close(fd);
  SetFileAttributesW(name.c_str(), attributes);
  return false;
#else
  // Opened for reading only, because an immutable file can't be opened for writing, not even to
  // clear the flag. O_NONBLOCK keeps a FIFO from stalling the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  // The present flags are read first, so that only the immutable bit changes and the others are
  // written back as they were.
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
#endif
}

FileStatus StatusOf(const std::string& path) {
  SystemHostIo host;
  const int fd = host.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  FileStatus status;
  const bool looked = fd >= 0 && host.FstatTimes(fd, &status) == 0;
  // Closed before the throw below, so a failed look doesn't leave the descriptor open.
  if (fd >= 0)
    host.Close(fd);
  if (!looked)
    throw std::runtime_error("cannot look at " + path);
  return status;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty line, but empty lines between others stay: "a\n\nb\n" gives "a",
  // "" and "b".
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace quorvel::testing
