// Converting a numeral whose mantissa does not fit the fixed conversion text.
#pragma once

#include "number/decimal_numeral.hpp"

namespace velto {

// The correctly rounded double of sign * M * 10^E for any mantissa length and
// any E, for mantissas longer than the conversion text takes. Works in a
// fixed area of its own; never throws or allocates.
double longNumeralValue(const DecimalNumeral& numeral) noexcept;

}  // namespace velto
