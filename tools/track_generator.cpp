#include "tools/track_generator.h"

#include <array>
#include <random>
#include <set>

namespace quorvel::tools {
namespace {

constexpr std::array<const char*, 16> kSyllables = {"al", "bo", "ca", "de", "fi", "gu", "ha", "ki",
                                                    "lo", "mu", "no", "pe", "ri", "sa", "tu", "vo"};
constexpr std::array<const char*, 4> kFolders = {"alps", "coast", "city", "desert"};

}  // namespace

std::string MakeTrackBytes(const TrackSpec& spec) {
  std::mt19937 random(spec.seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  for (std::size_t i = 0; i < spec.bodyBytes; ++i)
    bytes += static_cast<char>(byte(random));
  bytes += spec.separator;
  for (const std::string& name : spec.names) {
    bytes += name;
    bytes += spec.separator;
  }
  return bytes + spec.trailer;
}

std::vector<std::string> MadeUpNames(std::size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> syllable(0, kSyllables.size() - 1);
  std::uniform_int_distribution<std::size_t> folder(0, kFolders.size() * 2 - 1);
  std::set<std::string> seen;
  std::vector<std::string> names;
  while (names.size() < count) {
    std::string stem;
    for (int i = 0; i < 3; ++i)
      stem += kSyllables[syllable(random)];
    const std::size_t where = folder(random);
    std::string name = (where < kFolders.size() ? std::string(kFolders[where]) + "\\" : "") + stem +
                       std::to_string(names.size() % 10) + ".jam";
    if (seen.insert(name).second)
      names.push_back(std::move(name));
  }
  return names;
}

}  // namespace quorvel::tools
