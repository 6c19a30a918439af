#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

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
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return quorvel::cli::RunCli(args, std::cout, std::cerr);
}
