#pragma once

#include <string>

namespace quorvel::testing {

// The 27-byte example track: one body byte, eight zero bytes, a.jam and b\c.jam each followed by
// a zero separator, and the trailer 01 02 03 04. Its first name starts at position 10.
inline const std::string kBody = std::string("\x41") + std::string(8, '\0');
inline const std::string kTrailer = std::string("\x01\x02\x03\x04", 4);
inline const std::string kExample = kBody + std::string("a.jam\0b\\c.jam\0", 14) + kTrailer;
// The example with its first name lengthened to abcdefgh.jam, as a save writes it.
inline const std::string kExampleRenamed =
    kBody + std::string("abcdefgh.jam\0b\\c.jam\0", 21) + kTrailer;

}  // namespace quorvel::testing
