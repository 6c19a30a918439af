#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

inline constexpr int16_t kTrailerLength = 4;

// Of a tail from the leading separator to the end of the file, how many bytes are neither jam
// names, nor the one `separator` byte before the first name and after each name, nor the trailer:
// the bytes a save, which writes exactly that layout, removes or replaces.
int64_t StrayBytes(std::string_view tail, char separator);

}  // namespace quorvel
