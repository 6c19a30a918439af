#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "cli/commands.h"
#include "fileaccess/file_size_signal.h"
#include "fileaccess/signal_hold_back.h"

int main(int argc, char* argv[]) {
  quorvel::FailWritesPastTheFileSizeLimit();
  quorvel::PrepareSignalHoldBack();
  // Listing thousands of files into a pipe or a file: large blocks, not one write per file. A
  // terminal keeps its line buffering, so a person sees each name as it comes.
  static char outBuffer[64 * 1024];
  if (!isatty(STDOUT_FILENO))
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  return quorvel::cli::RunCli({argv + 1, static_cast<std::size_t>(argc - 1)}, std::cout, std::cerr);
}
