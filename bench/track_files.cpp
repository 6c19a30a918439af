#include "bench/track_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "tools/track_generator.h"

namespace quorvel::bench {
namespace {

constexpr std::size_t kBody = 64 * 1024;
constexpr std::size_t kRunEndsAfterFirstName = 7;

// A body ending in seven non-printable bytes, so the scan stops right before the body.
std::string Body(uint32_t seed) {
  tools::TrackSpec spec;
  spec.bodyBytes = kBody;
  spec.seed = seed;
  std::string bytes = tools::MakeTrackBytes(spec);
  bytes.resize(kBody - kRunEndsAfterFirstName);
  return bytes + std::string(kRunEndsAfterFirstName, '\x01');
}

// A tail of at most `bytes` bytes, from the leading separator to the end of the trailer, with
// as many made-up names as fit.
std::string Tail(std::size_t bytes) {
  tools::TrackSpec spec;
  spec.bodyBytes = 0;
  spec.names = tools::NamesFilling(bytes - 1 - spec.trailer.size(), 7);
  return tools::MakeTrackBytes(spec);
}

BenchTrack Write(const std::string& name, const std::string& bytes, std::size_t examined) {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("quorvel-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return {path, examined};
}

BenchTrack Make(TrackShape shape) {
  switch (shape) {
    case TrackShape::kTail4KiB: {
      const std::string tail = Tail(4096);
      return Write("TAIL4K.DAT", Body(1) + tail, tail.size() + kRunEndsAfterFirstName);
    }
    case TrackShape::kTail32767: {
      const std::string tail = Tail(32767 - kRunEndsAfterFirstName);
      return Write("TAIL32K.DAT", Body(2) + tail, tail.size() + kRunEndsAfterFirstName);
    }
    case TrackShape::kOneLongRun:
      // The scan reads the run, one byte of the body, and gives up: 32768 bytes.
      return Write("LONGRUN.DAT", Body(3) + std::string(32767, 'r'), 32768);
  }
  throw std::logic_error("unknown shape");
}

}  // namespace

const BenchTrack& TrackFile(TrackShape shape) {
  static std::map<TrackShape, BenchTrack> made;
  auto found = made.find(shape);
  if (found == made.end())
    found = made.emplace(shape, Make(shape)).first;
  return found->second;
}

}  // namespace quorvel::bench
