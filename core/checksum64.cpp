#include "core/checksum64.h"

#include <array>
#include <cstddef>

namespace quorvel {
namespace {

constexpr uint64_t kReflectedPolynomial = 0xC96C5795D7870F42ULL;

// Eight tables, so that eight bytes are taken per step: a save checksums its tail twice, and a
// byte at a time that was most of the time a save of a long tail took.
using Tables = std::array<std::array<uint64_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables tables{};
  for (uint64_t byte = 0; byte < 256; ++byte) {
    uint64_t crc = byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? (crc >> 1) ^ kReflectedPolynomial : crc >> 1;
    tables[0][byte] = crc;
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const uint64_t previous = tables[k - 1][byte];
      tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  return tables;
}

constexpr Tables kTables = MakeTables();

uint64_t LittleEndianWord(const char* bytes) {
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i)
    word = (word << 8) | static_cast<unsigned char>(bytes[i]);
  return word;
}

}  // namespace

uint64_t Checksum64(std::string_view bytes) {
  uint64_t crc = ~uint64_t{0};
  const char* next = bytes.data();
  const char* const end = next + bytes.size();
  for (; end - next >= 8; next += 8) {
    crc ^= LittleEndianWord(next);
    crc = kTables[7][crc & 0xFF] ^ kTables[6][(crc >> 8) & 0xFF] ^ kTables[5][(crc >> 16) & 0xFF] ^
          kTables[4][(crc >> 24) & 0xFF] ^ kTables[3][(crc >> 32) & 0xFF] ^
          kTables[2][(crc >> 40) & 0xFF] ^ kTables[1][(crc >> 48) & 0xFF] ^ kTables[0][crc >> 56];
  }
  for (; next != end; ++next)
    crc = kTables[0][(crc ^ static_cast<unsigned char>(*next)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace quorvel
