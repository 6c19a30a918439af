// Writes a made-up track file: quorvel-make-track OUT [NAMES] [BODY_BYTES] [SEED]
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include "port/licence_notice.h"
#include "tools/track_generator.h"

namespace {

constexpr const char* kUsage = "usage: quorvel-make-track OUT [NAMES] [BODY_BYTES] [SEED]\n";
constexpr const char* kHelp = R"(       quorvel-make-track --help | --version

Writes a made-up track file to OUT: BODY_BYTES (default 512) pseudo-random bytes, then NAMES
(default 12) made-up names that obey the naming rules, with a NUL byte before the first and
after each, then the four-byte trailer 01 02 03 04. SEED (default 1) picks the bytes and the
names: the same arguments always write the same file. OUT is created or replaced.

  --help, -h
      Prints this help.
  --version
      Prints the version of quorvel-make-track.

Exit status: 0 success, 1 OUT could not be written, 2 a usage error.
)";

// Accepts plain decimal digits only: from_chars takes no leading space or plus sign, and for an
// unsigned type no minus sign. An empty or overflowing text sets an error and leaves the value as
// it was.
bool ParseCount(const char* text, std::size_t& value) {
  const std::string_view view(text);
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  // Parsing must also reach the end of the text: "12x" yields 12 but stops at the x, so it is
  // refused.
  return error == std::errc() && end == view.data() + view.size();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("quorvel-make-track %s\n%s", QUORVEL_VERSION, quorvel::kLicenceNotice);
    return 0;
  }
  std::size_t names = 12, body = 512, seed = 1;
  // The || chain checks argc before each argv entry, so an omitted argument is never read and
  // keeps its default.
  if (argc < 2 || argc > 5 || (argc > 2 && !ParseCount(argv[2], names)) ||
      (argc > 3 && !ParseCount(argv[3], body)) || (argc > 4 && !ParseCount(argv[4], seed))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  quorvel::tools::TrackSpec spec;
  spec.bodyBytes = body;
  // Keeps the low 32 bits, so 4294967297 gives the same file as 1.
  spec.seed = static_cast<uint32_t>(seed);
  spec.names = quorvel::tools::MadeUpNames(names, spec.seed);
  const std::string bytes = quorvel::tools::MakeTrackBytes(spec);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the test below catches a late write error as well
  // as a failed open.
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
