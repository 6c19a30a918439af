#pragma once

#include <string>

namespace quorvel::testing {

// An open file description with a lock over the whole file, as another program may hold, for as
// long as it lives.
class HeldLock {
 public:
  HeldLock(const std::string& path, short type);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Why the lock could not be had; empty when it is held.
  const std::string& why() const { return why_; }

 private:
  int fd_;
  std::string why_;
};

}  // namespace quorvel::testing
