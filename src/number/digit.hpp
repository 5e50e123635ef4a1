// Character tests shared by the float and integer scanners, one character or
// eight at a time.
#pragma once

#include <cstdint>

#include "base/bytes.hpp"

namespace velto {

// The value of an ASCII digit; 10 or more for every other character (the
// subtraction wraps for characters below '0'), so one compare classifies.
constexpr unsigned digitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

constexpr bool isDigit(char c) { return digitValue(c) < 10; }

// ASCII letters differ from their capitals only in bit 5, and no other
// character maps onto a lowercase letter that way.
constexpr bool equalsLetterAnyCase(char c, char lowercase) {
  return (static_cast<unsigned>(static_cast<unsigned char>(c)) | 0x20u) ==
         static_cast<unsigned>(static_cast<unsigned char>(lowercase));
}

// Whether all eight bytes are '0'..'9': a byte below '0' borrows when 0x30 is
// taken off and a byte above '9' reaches 0x80 when 0x46 is added, so either
// sets the byte's top bit. Carries and borrows only travel towards higher
// bytes, so the lowest bad byte is always flagged.
constexpr bool allEightDigits(std::uint64_t word) {
  return (((word + 0x4646464646464646u) | (word - 0x3030303030303030u)) & 0x8080808080808080u) == 0;
}

// The value of eight digits, the first one the most significant. Adjacent
// digits are first paired (10 * d + next, in every other byte), then the four
// pairs are weighted by 10^6, 10^4, 10^2 and 1 with two multiplications whose
// upper halves hold the sums.
constexpr std::uint32_t eightDigitsValue(std::uint64_t word) {
  word -= 0x3030303030303030u;
  word = word * 10 + (word >> 8);
  constexpr std::uint64_t pairMask = 0x000000FF000000FFu;
  constexpr std::uint64_t outerWeights = 100 + (1000000ull << 32);
  constexpr std::uint64_t innerWeights = 1 + (10000ull << 32);
  return static_cast<std::uint32_t>(
      ((word & pairMask) * outerWeights + ((word >> 16) & pairMask) * innerWeights) >> 32);
}

}  // namespace velto
