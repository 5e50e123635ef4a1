// The fixed-size text in which a numeral is handed to the general conversion.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "number/decimal_numeral.hpp"

namespace velto {

// Sign character and mantissa digits together; then come "E", the exponent's
// sign, three exponent digits and the terminating zero: 494 + 6 = 500.
constexpr std::size_t conversionMantissaLimit = 494;

// A 500-character area on the caller's stack, so that the general path never
// obtains memory. Only `length` characters and the terminating zero after
// them are ever written or read.
struct ConversionText {
  std::array<char, conversionMantissaLimit + 6> area;
  std::size_t length{0};

  std::string_view view() const { return {area.data(), length}; }
};

// Writes the numeral as [sign]digitsE(+|-)ddd: the sign character as written,
// every mantissa digit (no point, no underscore), then E with exactly three
// digits, e.g. -12_345.678_901_234_567e-5 becomes "-12345678901234567E-017".
// Requires a sign and digits of at most conversionMantissaLimit characters
// together and |E| <= 999.
void buildConversionText(const DecimalNumeral& numeral, ConversionText& text) noexcept;

}  // namespace velto
