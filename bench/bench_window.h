#pragma once

#include <string>

#include "core/list_only_port.h"

namespace quorvel::bench {

// The least a window can do, so that the benchmarks weigh the logic and the file services.
class BenchWindow : public ListOnlyPort {
 public:
  std::string path;
  int messages = 0;

  std::string TrackPath() override { return path; }
  int16_t ShowMessage(const std::string&, int16_t, const std::optional<std::string>&) override {
    ++messages;
    return message_box::kAnswerOk;
  }
};

}  // namespace quorvel::bench
