#include "track_case.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quorvel::fuzzing {
namespace {

// A little past the 32767 bytes a scan examines, so tails and names reach both sides of it.
constexpr std::size_t kLongest = 36'000;
// Most inputs stay small and fast; only a drawn byte from here up makes something long.
constexpr uint8_t kLongFrom = 0xF0;

// Characters the naming rules allow, among them some that paths may not hold, and every kind they
// refuse: each byte they name, the blank and the bytes just outside "!" to "~", a second backslash.
constexpr char kAlphabet[] = "abcdefgh12;=[]!~\\\\.:*?<>|/ \x7f\x01\xe8";

// How often a piece of `size` bytes stands in a row: mostly once, now and then up to kLongest
// bytes' worth.
std::size_t DrawTimes(FuzzedDataProvider& input, std::size_t size) {
  if (size == 0 || input.ConsumeIntegral<uint8_t>() < kLongFrom)
    return 1;
  return input.ConsumeIntegralInRange<std::size_t>(2, std::max<std::size_t>(2, kLongest / size));
}

// Doubling, so that a long repetition costs a few copies rather than one append per piece.
std::string Repeated(std::string_view piece, std::size_t times) {
  const std::size_t size = piece.size() * times;
  std::string repeated;
  repeated.reserve(size);
  repeated = piece;
  while (repeated.size() < size)
    repeated.append(repeated, 0, std::min(repeated.size(), size - repeated.size()));
  return repeated;
}

std::vector<Edit> DrawEdits(FuzzedDataProvider& input) {
  std::vector<Edit> edits(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (Edit& edit : edits) {
    edit.index = input.ConsumeIntegral<uint8_t>();
    std::string piece(input.ConsumeIntegralInRange<std::size_t>(0, 20), '\0');
    for (char& c : piece)
      c = kAlphabet[input.ConsumeIntegralInRange<std::size_t>(0, sizeof kAlphabet - 2)];
    edit.name = Repeated(piece, DrawTimes(input, piece.size()));
    if (!input.ConsumeBool())
      edit.name += ".jam";
  }
  return edits;
}

}  // namespace

void Require(bool holds, const char* what) {
  if (holds)
    return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

TrackCase DrawTrackCase(FuzzedDataProvider& input) {
  TrackCase drawn;
  drawn.edits = DrawEdits(input);
  const auto stretchAt = input.ConsumeIntegral<uint16_t>();
  const auto stretchLength = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::size_t times = DrawTimes(input, stretchLength);
  const std::string front = input.ConsumeRemainingBytesAsString();
  const std::string_view view(front);
  const std::size_t at = std::min<std::size_t>(stretchAt, front.size());
  const std::size_t length = std::min(stretchLength, front.size() - at);
  drawn.bytes = front.substr(0, at);
  drawn.bytes += Repeated(view.substr(at, length), times);
  drawn.bytes += view.substr(at + length);
  return drawn;
}

}  // namespace quorvel::fuzzing
