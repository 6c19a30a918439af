#pragma once

#include <sys/resource.h>

#include <string>

namespace quorvel::testing {

// Real faults of the host for the save tests. Each returns or records why it cannot be had here,
// so the test can be skipped with that reason instead of passing.

// Moves this process into a mount namespace of its own, once, so that its mounts vanish with it.
// Returns "" on success, else the reason.
std::string EnterPrivateMountNamespace();

// A mount that is undone when it goes out of scope, or earlier with Undo().
class ScopedMount {
 public:
  // A tmpfs of `bytes` bytes on `path`.
  static ScopedMount Tmpfs(const std::string& path, std::size_t bytes);
  // `path` bound onto itself, read-only.
  static ScopedMount ReadOnlyBind(const std::string& path);

  ScopedMount(ScopedMount&& other) noexcept;
  ScopedMount& operator=(ScopedMount&&) = delete;
  ~ScopedMount() { Undo(); }
  void Undo();

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  ScopedMount(std::string path, bool mounted, std::string why)
      : path_(std::move(path)), mounted_(mounted), why_(std::move(why)) {}
  std::string path_;
  bool mounted_;
  std::string why_;
};

// Writes `path` until its file system is full.
void FillFileSystem(const std::string& path);

// Limits the size of files this process may write, with SIGXFSZ ignored so that a write past the
// limit fails with EFBIG; the old limit and signal action come back at the end of the scope.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes);
  ~ScopedFileSizeLimit() { Lift(); }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  void Lift();

 private:
  rlimit old_{};
  bool active_ = false;
};

}  // namespace quorvel::testing
