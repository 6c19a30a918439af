#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace quorvel::testing {

// What one run of quorvel-cli's commands gave: its status and what it wrote to each stream.
struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// quorvel-cli run on `args`, in this process, on the real host or on `io`.
inline CliRun RunCliOn(const std::vector<std::string>& args, HostIo* io = nullptr) {
  std::ostringstream out, err;
  std::vector<const char*> words;
  for (const std::string& arg : args)
    words.push_back(arg.c_str());
  const int status = io ? cli::RunCli(words, out, err, *io) : cli::RunCli(words, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace quorvel::testing
