// Writes a made-up track file: quorvel-make-track OUT [NAMES] [BODY_BYTES] [SEED]
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "tools/track_generator.h"

namespace {

bool ParseCount(const char* text, std::size_t& value) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  return error == std::errc() && end == view.data() + view.size();
}

}  // namespace

int main(int argc, char* argv[]) {
  std::size_t names = 12, body = 512, seed = 1;
  if (argc < 2 || argc > 5 || (argc > 2 && !ParseCount(argv[2], names)) ||
      (argc > 3 && !ParseCount(argv[3], body)) || (argc > 4 && !ParseCount(argv[4], seed))) {
    std::fprintf(stderr, "usage: quorvel-make-track OUT [NAMES] [BODY_BYTES] [SEED]\n");
    return 2;
  }
  quorvel::tools::TrackSpec spec;
  spec.bodyBytes = body;
  spec.seed = static_cast<uint32_t>(seed);
  spec.names = quorvel::tools::MadeUpNames(names, spec.seed);
  const std::string bytes = quorvel::tools::MakeTrackBytes(spec);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
