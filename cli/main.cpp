#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "fileaccess/file_size_signal.h"

int main(int argc, char* argv[]) {
  quorvel::FailWritesPastTheFileSizeLimit();
  return quorvel::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                              std::cerr);
}
