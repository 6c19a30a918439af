/*
 * Sets SIGXFSZ to ignored for the whole process, where it exists.
 */
#include "fileaccess/file_size_signal.h"

#include <csignal>

namespace quorvel {

void FailWritesPastTheFileSizeLimit() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace quorvel
