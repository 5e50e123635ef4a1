// The hash of a variable name: all of its bytes, a few multiplications.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/bytes.hpp"

namespace velto {

namespace detail {

// Odd constants with well-spread bits (those of wyhash); any such would do.
inline constexpr std::uint64_t hashSeed = 0xa0761d6478bd642fULL;
inline constexpr std::uint64_t hashSpread = 0xe7037ed1a0b428dbULL;
inline constexpr std::uint64_t hashFold = 0x8ebc6af09c88c6e3ULL;

// The two halves of the 128-bit product folded together: every input bit
// reaches every output bit.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace detail

// Hashes the whole name, its length included. Names of up to 16 bytes (nearly
// all of them) take two overlapping loads and two multiplications; longer
// ones one multiplication per 16 bytes. Not meant to resist chosen collisions:
// the table confirms every match by its bytes.
inline std::uint64_t hashName(std::string_view name) {
  using namespace detail;
  const char* bytes = name.data();
  const std::size_t size = name.size();
  std::uint64_t seed = hashSeed ^ size;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (size <= 16) {
    if (size >= 8) {
      a = load64(bytes);
      b = load64(bytes + size - 8);
    } else if (size >= 4) {
      a = load32(bytes);
      b = load32(bytes + size - 4);
    } else if (size > 0) {
      a = (std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16) |
          (std::uint64_t{static_cast<unsigned char>(bytes[size / 2])} << 8) |
          std::uint64_t{static_cast<unsigned char>(bytes[size - 1])};
    }
  } else {
    std::size_t left = size;
    while (left > 16) {
      seed = mix(load64(bytes) ^ hashSpread, load64(bytes + 8) ^ seed);
      bytes += 16;
      left -= 16;
    }
    a = load64(bytes + left - 16);
    b = load64(bytes + left - 8);
  }
  return mix(hashSpread ^ size, mix(a ^ hashSpread, b ^ seed) ^ hashFold);
}

}  // namespace velto
