#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

// CRC-64 as xz computes it (ECMA-182 polynomial, reflected, all ones in and out): a stored
// checksum of a file format, so it must never change.
uint64_t Checksum64(std::string_view bytes);

}  // namespace quorvel
