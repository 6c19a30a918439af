#pragma once

namespace quorvel {

// Names are made of the bytes "!" to "~"; every other byte, the blank included, ends a run.
inline bool IsPrintable(unsigned char c) {
  return c >= 0x21 && c <= 0x7E;
}
inline bool IsPrintable(char c) {
  return IsPrintable(static_cast<unsigned char>(c));
}

}  // namespace quorvel
