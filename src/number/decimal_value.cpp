// The numerals that the fast paths leave: the out-of-range rule, then the
// general conversion through the fixed conversion text, or the long-numeral
// route for mantissas longer than that text takes.
#include "number/decimal_value.hpp"

#include <limits>
#include <string_view>

#include "number/conversion_text.hpp"
#include "number/general_conversion.hpp"
#include "number/long_numeral.hpp"

namespace velto {
namespace {

// The largest |E| that the three exponent digits of the conversion text hold.
constexpr std::int64_t largestWrittenExponent = 999;

bool fitsConversionText(const DecimalNumeral& numeral) {
  return (numeral.signChar != 0 ? 1u : 0u) + numeral.digitCount() <= conversionMantissaLimit;
}

bool hasNonzeroDigit(const DecimalNumeral& numeral) {
  constexpr std::string_view nonzero = "123456789";
  return numeral.integerPart.find_first_of(nonzero) != std::string_view::npos ||
         numeral.fractionPart.find_first_of(nonzero) != std::string_view::npos;
}

// |E| > 999. Only what is exact is decided here: M >= 1 makes a positive E at
// least 10^1000, and a mantissa that fits the conversion text is below 10^494,
// so a negative E leaves it below 10^-506. A longer mantissa with E < -999
// may still be a normal double (a long written-out fraction) and is converted.
double outOfRangeValue(const DecimalNumeral& numeral) {
  if (!hasNonzeroDigit(numeral)) return 0.0;
  if (numeral.exponent > 0) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return numeral.negative ? -infinity : infinity;
  }
  if (fitsConversionText(numeral)) return numeral.negative ? -0.0 : 0.0;
  return longNumeralValue(numeral);
}

}  // namespace

double convertedDecimalValue(const DecimalNumeral& numeral) noexcept {
  if (numeral.exponent > largestWrittenExponent || numeral.exponent < -largestWrittenExponent) {
    return outOfRangeValue(numeral);
  }
  if (!fitsConversionText(numeral)) return longNumeralValue(numeral);
  ConversionText text;
  buildConversionText(numeral, text);
  return generalConversion(text.view());
}

}  // namespace velto
