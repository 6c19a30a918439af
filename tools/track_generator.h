#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::tools {

// What a made-up track file holds: a body of our own pseudo-random bytes, then the names, each
// preceded and followed by one separator byte, then a four-byte trailer.
struct TrackSpec {
  std::size_t bodyBytes = 256;
  std::vector<std::string> names;
  char separator = '\0';
  std::string trailer = std::string("\x01\x02\x03\x04", 4);
  uint32_t seed = 1;
};

std::string MakeTrackBytes(const TrackSpec& spec);

// `count` different names that obey the naming rules, some with a folder component.
std::vector<std::string> MadeUpNames(std::size_t count, uint32_t seed);

// As many of MadeUpNames(..., seed), in order, as fit into `bytes` with one separator after each:
// the names of a tail whose leading separator and trailer take the rest.
std::vector<std::string> NamesFilling(std::size_t bytes, uint32_t seed);

}  // namespace quorvel::tools
