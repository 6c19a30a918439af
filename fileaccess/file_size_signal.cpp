#include "fileaccess/file_size_signal.h"

#include <csignal>

namespace quorvel {

void FailWritesPastTheFileSizeLimit() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace quorvel
