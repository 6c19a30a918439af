/*
 * Builds the benchmarks' track files on demand and tells how many of their bytes a scan reads. A
 * file is a generated body closed by seven non-printable bytes, then a tail of made-up names;
 * WriteTrack joins the two and returns the path with the tail's size plus seven. TrackFile puts
 * the file in a folder named after the process and remembers it, so later calls for the same count
 * and place share one file, with whatever saves have done to it.
 */
#include "bench/track_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <vector>

#include "tools/track_generator.h"

namespace quorvel::bench {
namespace {

constexpr std::size_t kBody = 64 * 1024;
constexpr std::size_t kRunEndsAfterFirstName = 7;
constexpr std::size_t kLongestTail = 32767 - kRunEndsAfterFirstName;

std::filesystem::path Root(Place place) {
  return place == Place::kTmpfs ? "/dev/shm" : "/var/tmp";
}

std::string Folder(Place place) {
  const std::filesystem::path dir = Root(place) / ("quorvel-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A body ending in seven non-printable bytes, so the scan stops right before the tail.
std::string Body() {
  tools::TrackSpec spec;
  spec.bodyBytes = kBody;
  std::string bytes = tools::MakeTrackBytes(spec);
  bytes.resize(kBody - kRunEndsAfterFirstName);
  return bytes + std::string(kRunEndsAfterFirstName, '\x01');
}

// 3438 short names, as many as fit into the longest tail: stems of five letters, then of four.
std::vector<std::string> LongestTailNames() {
  constexpr std::size_t kCount = 3438;
  constexpr std::size_t kBudget = kLongestTail - 1 - 4;  // the leading separator, the trailer
  // The budget is 32760 - 5 = 32755 bytes. 3438 names of 9 bytes (four letters, .jam, a separator)
  // take 30942, and the 1813 bytes left give that many names a fifth letter.
  constexpr std::size_t kFiveLetterStems = kBudget - kCount * (4 + 4 + 1);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kCount; ++i) {
    std::string stem;
    // Writes i in base 26 from the last letter to the first, padded with 'a': 27 gives aaabb, 1813
    // gives acrt.
    for (std::size_t n = i, letters = i < kFiveLetterStems ? 5 : 4; letters > 0; --letters, n /= 26)
      stem.insert(stem.begin(), static_cast<char>('a' + n % 26));
    names.push_back(stem + ".jam");
  }
  return names;
}

std::string Tail(std::size_t names) {
  tools::TrackSpec spec;
  spec.bodyBytes = 0;
  spec.names = LongestTailNames();
  if (names > spec.names.size())
    throw std::invalid_argument("more names than a tail holds");
  spec.names.resize(names);
  return tools::MakeTrackBytes(spec);
}

}  // namespace

BenchTrack WriteTrack(const std::string& folder, std::size_t names) {
  const std::string path =
      (std::filesystem::path(folder) / ("TRACK" + std::to_string(names) + ".DAT")).string();
  const std::string tail = Tail(names);
  const std::string bytes = Body() + tail;
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return {path, tail.size() + kRunEndsAfterFirstName};
}

const BenchTrack& TrackFile(std::size_t names, Place place) {
  // A map keeps its elements in place when others are added, so references returned earlier stay
  // valid.
  static std::map<std::pair<std::size_t, Place>, BenchTrack> made;
  const auto key = std::make_pair(names, place);
  auto found = made.find(key);
  if (found == made.end())
    found = made.emplace(key, WriteTrack(Folder(place), names)).first;
  return found->second;
}

std::size_t NamesInLongestTail() {
  static const std::size_t count = LongestTailNames().size();
  return count;
}

std::string FileSystemOf(Place place) {
  // The mount whose point is the longest prefix of the place's folder holds it.
  const std::string folder = std::filesystem::canonical(Root(place)).string() + "/";
  std::ifstream mounts("/proc/self/mounts");
  std::string device, point, type, rest, found = "unknown";
  std::size_t longest = 0;
  while (mounts >> device >> point >> type && std::getline(mounts, rest)) {
    const std::string prefix = point == "/" ? point : point + "/";
    // The closing slashes keep /var from matching a folder such as /variant. For /var/tmp/ a mount
    // at /var (5 characters with its slash) beats the root (1), and of equal mount points the
    // later listed wins, as it covers the earlier.
    if (folder.starts_with(prefix) && prefix.size() >= longest) {
      longest = prefix.size();
      found = type;
    }
  }
  return found;
}

}  // namespace quorvel::bench
