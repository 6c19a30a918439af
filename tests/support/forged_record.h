#pragma once

#include <cstdint>
#include <string>

namespace quorvel::testing {

// The fields of a save's record header, any values at all: what a crafted file may hold.
struct HeaderFields {
  int64_t at = 0;
  int64_t oldLength = 0;
  int64_t tailOffset = 0;
  int64_t newLength = 0;
  uint64_t newTailSum = 0;
  uint64_t oldTailSum = 0;
};

// The header a save writes for these fields, laid out and checksummed as saves lay it out, so
// that it passes for one.
std::string ForgedHeader(const HeaderFields& fields);

// `file` with that header written over it at `fields.at`, growing the file to `length` bytes
// with zeros where it is shorter.
std::string WithForgedHeader(std::string file, const HeaderFields& fields, std::size_t length);

}  // namespace quorvel::testing
