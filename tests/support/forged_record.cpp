/*
 * Builds a save's record header from arbitrary field values and lays it over a file's bytes.
 */
#include "support/forged_record.h"

#include <algorithm>

#include "core/checksum64.h"

namespace quorvel::testing {
namespace {

// Appends the value as eight bytes, lowest first, whatever the host's byte order: 0x0102 becomes
// 02 01 and six zeros.
void PutWord(std::string& out, uint64_t value) {
  for (int byte = 0; byte < 8; ++byte)
    out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

}  // namespace

std::string ForgedHeader(const HeaderFields& fields) {
  std::string header = "\x89QVSAVE\x1A";
  for (const int64_t value : {fields.at, fields.oldLength, fields.tailOffset, fields.newLength})
    PutWord(header, static_cast<uint64_t>(value));
  PutWord(header, fields.newTailSum);
  PutWord(header, fields.oldTailSum);
  // Must come last: the sum covers the 56 bytes before it and brings the header to 64.
  PutWord(header, Checksum64(header));
  return header;
}

std::string WithForgedHeader(std::string file, const HeaderFields& fields, std::size_t length) {
  const std::string header = ForgedHeader(fields);
  const auto at = static_cast<std::size_t>(fields.at);
  file.resize(std::max({file.size(), length, at + header.size()}), '\0');
  file.replace(at, header.size(), header);
  return file;
}

}  // namespace quorvel::testing
