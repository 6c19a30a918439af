#pragma once

#include <string>

#include "fileaccess/system_host_io.h"

namespace quorvel::testing {

// An open file of its own with a lock over the whole file, as another program may hold, for as
// long as it lives: the system's host keeps each open's lock apart from every other open's.
class HeldLock {
 public:
  HeldLock(const std::string& path, short type);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Why the lock could not be had; empty when it is held.
  const std::string& why() const { return why_; }

 private:
  SystemHostIo host_;
  int fd_;
  std::string why_;
};

}  // namespace quorvel::testing
