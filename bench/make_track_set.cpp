// Writes the track files that the quorvel-cli benchmark lists:
//   quorvel_track_set FOLDER COUNT     COUNT files with 4 KiB tails of made-up names
//   quorvel_track_set FOLDER longest   one file whose names fill the longest tail a scan takes
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/track_files.h"
#include "tools/track_generator.h"

namespace {

constexpr std::size_t kTailBytes = 4096;
constexpr std::size_t kBodyBytes = 1024;

void WriteSet(const std::filesystem::path& folder, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    quorvel::tools::TrackSpec spec;
    spec.bodyBytes = kBodyBytes;
    spec.seed = static_cast<uint32_t>(i + 1);
    spec.names = quorvel::tools::NamesFilling(kTailBytes - 1 - spec.trailer.size(), spec.seed);
    const std::string bytes = quorvel::tools::MakeTrackBytes(spec);
    char name[32];
    std::snprintf(name, sizeof name, "T%06zu.DAT", i);
    std::ofstream(folder / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  std::size_t count = 0;
  const std::string_view what = argc == 3 ? argv[2] : "";
  const bool longest = what == "longest";
  if (!longest &&
      std::from_chars(what.data(), what.data() + what.size(), count).ptr != what.end()) {
    std::fprintf(stderr, "usage: quorvel_track_set FOLDER COUNT|longest\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  if (longest)
    std::puts(
        quorvel::bench::WriteTrack(argv[1], quorvel::bench::NamesInLongestTail()).path.c_str());
  else
    WriteSet(argv[1], count);
  return 0;
}
