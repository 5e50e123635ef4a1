// The integer scanner, accumulating downwards so that the most negative value
// can be formed without overflow.
#include "number/scan_int.hpp"

#include <limits>

#include "number/digit.hpp"
#include "number/integer_range_error.hpp"

namespace velto {

IntScan rawParseInt(std::string_view text) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;

  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end || !isDigit(*p)) return {0, 0};

  // value stays <= 0. 10 * value - digit would pass `lowest` exactly when value
  // is below (lowest + digit) / 10, the quotient truncated toward zero: that
  // quotient is lowest / 10 for the digits 0..8 and one above it for 9, so
  // one compare against lowest / 10 settles every digit but the rare edge.
  constexpr std::int64_t lowestTenth = lowest / 10;
  constexpr std::int64_t lowestLastDigit = -(lowest % 10);
  // Leading blocks of eight digits are taken at once while even 99999999 more
  // cannot leave the range (every digit check inside such a block would
  // pass); the rest of the run goes one character at a time.
  constexpr std::int64_t blockLimit = (lowest + 99'999'999) / 100'000'000;
  std::int64_t value = 0;
  while (end - p >= 8 && value >= blockLimit && allEightDigits(load64(p))) {
    value = value * 100'000'000 - static_cast<std::int64_t>(eightDigitsValue(load64(p)));
    p += 8;
  }
  for (; p != end; ++p) {
    const unsigned digit = digitValue(*p);
    if (digit < 10) {
      const auto signedDigit = static_cast<std::int64_t>(digit);
      if (value <= lowestTenth) [[unlikely]] {
        if (value < lowestTenth || signedDigit > lowestLastDigit) integerOutOfRangeError();
      }
      value = value * 10 - signedDigit;
    } else if (*p != '_') {
      break;
    }
  }
  if (!negative) {
    if (value == lowest) [[unlikely]] integerOutOfRangeError();
    value = -value;
  }
  return {static_cast<std::size_t>(p - begin), value};
}

}  // namespace velto
