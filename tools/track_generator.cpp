/*
 * Builds the bytes of a track file and the names that go into it, repeatably for a given seed.
 * Both name functions draw from a fresh generator of the same kind, so equal seeds give the same
 * sequence whether a count or a byte budget ends it. The body bytes come from a separate engine,
 * so their number does not affect the names.
 */
#include "tools/track_generator.h"

#include <array>
#include <random>
#include <set>
#include <utility>

namespace quorvel::tools {
namespace {

constexpr std::array<const char*, 16> kSyllables = {"al", "bo", "ca", "de", "fi", "gu", "ha", "ki",
                                                    "lo", "mu", "no", "pe", "ri", "sa", "tu", "vo"};
constexpr std::array<const char*, 4> kFolders = {"alps", "coast", "city", "desert"};

// One name after the other, so that a caller filling a given size stops where the next one no
// longer fits and still gets the names MadeUpNames gives for the seed.
class NameMaker {
 public:
  explicit NameMaker(uint32_t seed) : random_(seed) {}

  std::string Next() {
    for (;;) {
      std::string stem;
      for (int i = 0; i < 3; ++i)
        stem += kSyllables[syllable_(random_)];
      const std::size_t where = folder_(random_);
      // The draw runs from 0 to 7: 1 gives a name such as coast\alboca0.jam, while 4 to 7 give no
      // folder, so about half the names are bare.
      std::string name = (where < kFolders.size() ? std::string(kFolders[where]) + "\\" : "") +
                         stem + std::to_string(made_ % 10) + ".jam";
      // A repeated name is drawn again without advancing made_, so the digit counts accepted names
      // only.
      if (seen_.insert(name).second) {
        ++made_;
        return name;
      }
    }
  }

 private:
  std::mt19937 random_;
  std::uniform_int_distribution<std::size_t> syllable_{0, kSyllables.size() - 1};
  std::uniform_int_distribution<std::size_t> folder_{0, kFolders.size() * 2 - 1};
  std::set<std::string> seen_;
  std::size_t made_ = 0;
};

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
  NameMaker maker(seed);
  std::vector<std::string> names;
  while (names.size() < count)
    names.push_back(maker.Next());
  return names;
}

std::vector<std::string> NamesFilling(std::size_t bytes, uint32_t seed) {
  NameMaker maker(seed);
  std::vector<std::string> names;
  // The 1 is the separator. With 30 bytes, alboca0.jam takes 12 and a 17-character name the other
  // 18.
  for (std::string name = maker.Next(); name.size() + 1 <= bytes; name = maker.Next()) {
    bytes -= name.size() + 1;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace quorvel::tools
