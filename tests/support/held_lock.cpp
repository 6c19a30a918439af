/*
 * Opens a file and locks it for the object's lifetime, keeping a failure as text instead of
 * throwing.
 */
#include "support/held_lock.h"

#include <cerrno>
#include <cstring>

namespace quorvel::testing {

HeldLock::HeldLock(const std::string& path, short type)
    : fd_(host_.Open(path.c_str(), O_RDWR | O_CLOEXEC, 0)) {
  if (fd_ < 0 || host_.Lock(fd_, type) != 0)
    why_ = "can't lock " + path + ": " + std::strerror(errno);
}

HeldLock::~HeldLock() {
  if (fd_ >= 0)
    host_.Close(fd_);
}

}  // namespace quorvel::testing
