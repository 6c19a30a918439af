#include "support/held_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel::testing {

HeldLock::HeldLock(const std::string& path, short type)
    : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  if (fd_ < 0 || fcntl(fd_, F_OFD_SETLK, &whole) != 0)
    why_ = "can't lock " + path + ": " + std::strerror(errno);
}

HeldLock::~HeldLock() {
  if (fd_ >= 0)
    close(fd_);
}

}  // namespace quorvel::testing
