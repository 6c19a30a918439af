/*
 * Sets up real host conditions for fault tests through Linux system calls: mounts, a full disk and
 * a file-size limit. Both mount factories first enter the private mount namespace, and on failure
 * hand back an unmounted object carrying the reason. The disk filler and the size limit throw
 * instead.
 */
#include "tests/faults/host_faults.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quorvel::testing {
namespace {

std::string Reason(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::string EnterPrivateMountNamespace() {
  // Runs once per process; a failure is kept too, so later callers get the same reason without
  // another attempt.
  static const std::string why = [] {
    if (unshare(CLONE_NEWNS) != 0)
      return Reason("unshare(CLONE_NEWNS)");
    // A new namespace can inherit shared propagation, which would let the test mounts spread back
    // to the host.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return Reason("making mounts private");
    }
    return std::string();
  }();
  return why;
}

ScopedMount ScopedMount::Tmpfs(const std::string& path, std::size_t bytes) {
  if (std::string why = EnterPrivateMountNamespace(); !why.empty())
    return {path, false, why};
  // For 65536 bytes this gives "size=65536,mode=0755".
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return {path, false, Reason("mounting a tmpfs")};
  }
  return {path, true, ""};
}

ScopedMount ScopedMount::ReadOnlyBind(const std::string& path) {
  if (std::string why = EnterPrivateMountNamespace(); !why.empty())
    return {path, false, why};
  if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return {path, false, Reason("bind mount")};
  }
  // Linux ignores MS_RDONLY on the initial bind, so read-only takes a second, remounting call.
  if (mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    // Taken before umount2, which may overwrite errno.
    const std::string why = Reason("read-only remount");
    umount2(path.c_str(), MNT_DETACH);
    return {path, false, why};
  }
  return {path, true, ""};
}

ScopedMount::ScopedMount(ScopedMount&& other) noexcept
    : path_(std::move(other.path_)), mounted_(other.mounted_), why_(std::move(other.why_)) {
  // Leaves the unmounting to the new object alone.
  other.mounted_ = false;
}

void ScopedMount::Undo() {
  if (mounted_ && umount2(path_.c_str(), MNT_DETACH) != 0) {
    throw std::runtime_error(Reason("unmounting a test mount"));
  }
  mounted_ = false;
}

void FillFileSystem(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error(Reason("creating the filler"));
  const std::string block(4096, 'f');
  for (;;) {
    const ssize_t put = write(fd, block.data(), block.size());
    // A short write counts as progress; the next call then meets the full disk.
    if (put > 0)
      continue;
    if (put < 0 && errno == EINTR)
      continue;
    break;
  }
  const int error = errno;
  close(fd);
  if (error != ENOSPC)
    throw std::runtime_error("the filler stopped before the disk was full");
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &old_) != 0)
    throw std::runtime_error(Reason("getrlimit"));
  // Must precede the limit, as SIGXFSZ kills the process by default.
  std::signal(SIGXFSZ, SIG_IGN);
  // Keeping the hard limit lets Lift() raise the soft one again without privileges.
  const rlimit limited{bytes, old_.rlim_max};
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
    throw std::runtime_error(Reason("setrlimit"));
  active_ = true;
}

void ScopedFileSizeLimit::Lift() {
  if (!active_)
    return;
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, SIG_DFL);
  active_ = false;
}

}  // namespace quorvel::testing
