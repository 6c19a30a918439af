#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel {

inline constexpr int16_t kTrailerLength = 4;

// A scan examines at most this many bytes, counted from the end of the file.
inline constexpr int32_t kMostBytesExamined = 32767;
// Why a scan, or a save that would have to be scanned, gives up at that limit.
inline constexpr std::string_view kTooManyBytesToExamine =
    "more than 32767 bytes would have to be examined";

// Of a tail from the leading separator to the end of the file, how many bytes are neither jam
// names, nor the one `separator` byte before the first name and after each name, nor the trailer:
// the bytes a save, which writes exactly that layout, removes or replaces.
int64_t StrayBytes(std::string_view tail, char separator);

}  // namespace quorvel
