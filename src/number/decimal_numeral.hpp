// What the float scanner collects about a decimal numeral in its one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velto {

// The numeral denotes (negative ? -1 : 1) * M * 10^exponent, where M is the
// integer that all mantissa digits spell in order (point and underscores
// removed).
struct DecimalNumeral {
  bool negative{false};
  // The sign character as written ('+', '-'), or 0 when the text had none.
  char signChar{0};
  // The integer and fraction parts as written, underscores included, the
  // point in neither; either may be empty.
  std::string_view integerPart{};
  std::string_view fractionPart{};
  // The digits before the point, and F, the digits after it (zeros included).
  std::size_t integerDigits{0};
  std::size_t fractionDigits{0};
  // D: the digits before the point plus those after it, but without the zeros
  // that directly follow the point when no digit stands before it.
  std::size_t countedDigits{0};
  // The value of the first counted digit (0 when nothing is counted).
  unsigned leadingDigit{0};
  // M, exact whenever countedDigits <= 19; the fast paths only look at it
  // when countedDigits <= 16. Beyond 19 digits it has wrapped (unsigned, so
  // harmlessly) and must not be used.
  std::uint64_t significand{0};
  // E = X - F: the written exponent less the number of fraction digits.
  std::int64_t exponent{0};

  // Every digit of the mantissa, before and after the point.
  std::size_t digitCount() const { return integerDigits + fractionDigits; }
};

}  // namespace velto
