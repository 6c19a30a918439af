#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fileaccess/host_io.h"

namespace quorvel::testing {

// The names of the entries in `folder`, sorted.
std::vector<std::string> EntriesOf(const std::string& folder);

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Writes a file of these bytes into the folder and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::vector<std::string> Entries() const { return EntriesOf(root_.string()); }

 private:
  std::filesystem::path root_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);
std::string ReadBytes(const std::string& path);

// The file's status with its times, as the system's host gives it; throws where it can't.
FileStatus StatusOf(const std::string& path);

// Sets or clears the immutable attribute (on Windows the read-only attribute); false where the
// file system or the user cannot.
bool SetImmutable(const std::string& path, bool on);
// What writing to such a file fails with.
#ifdef _WIN32
inline constexpr int kImmutableError = EACCES;
#else
inline constexpr int kImmutableError = EPERM;
#endif

}  // namespace quorvel::testing
