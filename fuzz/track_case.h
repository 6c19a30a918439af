#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quorvel::fuzzing {

// Aborts with `what` unless the property holds, so that libFuzzer keeps the input.
void Require(bool holds, const char* what);

struct Edit {
  std::size_t index;  // taken modulo the number of listed names
  std::string name;
};

// A track file and the edits a user makes to its list, drawn from one fuzz input.
struct TrackCase {
  std::string bytes;
  std::vector<Edit> edits;
};

// The edits and the few numbers that shape the file are drawn from the end of the input, and the
// file is what is left in front. Now and then a stretch of that file is repeated, and an edit's
// name is a piece repeated, so that a small input reaches tails and names near and past the
// 32767 bytes a scan examines.
TrackCase DrawTrackCase(FuzzedDataProvider& input);

}  // namespace quorvel::fuzzing
