// Long mantissas: only so many significant digits can matter to a double, and
// the rest only by being zero or not.
#include "number/long_numeral.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "number/digit.hpp"
#include "number/general_conversion.hpp"

namespace velto {
namespace {

// Every double, and every point halfway between two neighbouring doubles, is
// an odd multiple of 2^-1075 or a coarser dyadic value: (2k + 1) * 5^1075 *
// 10^-1075 with 2k + 1 < 2^54 has at most 752 + 17 = 769 significant digits,
// and larger ones have fewer. Keep more than that: when a numeral is cut after
// `keptDigits` significant digits, the exact value lies strictly between the
// cut value t and t + one unit of its last digit, and no double and no
// halfway point can lie there (it would need more than 769 digits). A single
// nonzero digit appended after the cut stands in for the dropped ones and
// lands in the same gap, so the rounding is unchanged.
constexpr std::size_t keptDigits = 800;

// |exponent| stays below 10^4 once the range checks below have passed (the
// order is within [-330, 310] and at most keptDigits + 1 digits are written).
constexpr std::size_t exponentDigits = 4;

// Sign, kept digits, the stand-in digit, "E", exponent sign and digits, zero.
constexpr std::size_t areaSize = 1 + keptDigits + 1 + 2 + exponentDigits + 1;

// 10^310 overflows every double, and 10^-330 lies below half the smallest
// subnormal (about 2.47e-324); between them from_chars decides.
constexpr std::int64_t overflowOrder = 310;
constexpr std::int64_t underflowOrder = -330;

}  // namespace

double longNumeralValue(const DecimalNumeral& numeral) noexcept {
  std::array<char, areaSize> area;
  char* out = area.data();
  if (numeral.negative) *out++ = '-';

  // Leading zeros carry no value; digits past the kept ones only shift the
  // exponent and say, through `droppedNonzero`, whether the tail is zero.
  std::int64_t kept = 0;
  std::int64_t dropped = 0;
  bool droppedNonzero = false;
  for (const std::string_view part : {numeral.integerPart, numeral.fractionPart}) {
    for (const char c : part) {
      if (!isDigit(c) || (kept == 0 && c == '0')) continue;
      if (kept < static_cast<std::int64_t>(keptDigits)) {
        *out++ = c;
        ++kept;
      } else {
        ++dropped;
        droppedNonzero = droppedNonzero || c != '0';
      }
    }
  }
  if (kept == 0) return numeral.negative ? -0.0 : 0.0;

  std::int64_t exponent = numeral.exponent + dropped;
  if (droppedNonzero) {
    *out++ = '1';
    ++kept;
    --exponent;
  }

  // The value lies in [10^(order - 1), 10^order).
  const std::int64_t order = kept + exponent;
  if (order > overflowOrder) {
    return numeral.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  if (order < underflowOrder) return numeral.negative ? -0.0 : 0.0;

  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  auto magnitude = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
  std::array<char, exponentDigits> reversed{};
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count != 0) *out++ = reversed[--count];
  *out = '\0';

  return generalConversion({area.data(), static_cast<std::size_t>(out - area.data())});
}

}  // namespace velto
