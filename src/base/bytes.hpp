// Loading a word from bytes at any address: the one place where the number
// scanners and the name hash read several characters at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace velto {

// Every platform built for is little-endian: the first byte of a loaded word
// is its lowest byte.
static_assert(std::endian::native == std::endian::little);

// The 8 or 4 bytes at `bytes`, whatever their alignment, as one word.
inline std::uint64_t load64(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline std::uint32_t load32(const char* bytes) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace velto
