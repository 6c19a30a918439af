#pragma once

#include <string>

namespace quorvel::bench {

// The benchmarks' track files, made once per run in a temporary folder.
struct BenchTrack {
  std::string path;
  std::size_t examined;  // bytes the scan reads, from the end of the file
};

enum class TrackShape { kTail4KiB, kTail32767, kOneLongRun };

const BenchTrack& TrackFile(TrackShape shape);

}  // namespace quorvel::bench
