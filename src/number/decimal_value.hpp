// The value of a scanned decimal numeral: the out-of-range rule, the two fast
// paths, and the hand-over to the correctly rounding conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/decimal_numeral.hpp"
#include "number/powtens.hpp"

namespace velto {

// Every numeral that the fast paths do not take: |E| > 999, more digits than
// M holds exactly, or a power of ten beyond the exact table.
double convertedDecimalValue(const DecimalNumeral& numeral) noexcept;

// The correctly rounded double of sign * M * 10^E, except that a mantissa of
// zeros with |E| > 999 gives positive zero. Never throws or allocates. Inline
// so that the scanner's numeral stays in registers on the fast paths, which
// take one or two double operations on exact operands (round to nearest even
// is never changed, so only the last one rounds, and correctly).
inline double decimalValue(const DecimalNumeral& numeral) noexcept {
  const std::int64_t exponent = numeral.exponent;
  // Below 2^53 M converts exactly: up to 15 digits always, and with 16 digits
  // while the leading one is at most 8 (8999999999999999 < 2^53).
  const std::size_t counted = numeral.countedDigits;
  if (counted <= 15 || (counted == 16 && numeral.leadingDigit <= 8)) {
    const double significand = static_cast<double>(numeral.significand);
    const double signedSignificand = numeral.negative ? -significand : significand;
    constexpr std::int64_t largestExactPower = static_cast<std::int64_t>(powtens.size()) - 1;
    if (exponent >= 0 && exponent <= largestExactPower) {
      return signedSignificand * powtens[static_cast<std::size_t>(exponent)];
    }
    if (exponent < 0 && exponent >= -largestExactPower) {
      return signedSignificand / powtens[static_cast<std::size_t>(-exponent)];
    }
    // M * 10^spare still has at most 15 digits and is exact, so only the last
    // multiplication rounds.
    const std::int64_t spare = 15 - static_cast<std::int64_t>(counted);
    if (exponent > largestExactPower && exponent <= largestExactPower + spare) {
      return (signedSignificand * powtens[static_cast<std::size_t>(spare)]) *
             powtens[static_cast<std::size_t>(exponent - spare)];
    }
  }
  return convertedDecimalValue(numeral);
}

}  // namespace velto
