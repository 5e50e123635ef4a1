// std::from_chars as the general conversion, with the sign and the range
// handled around it.
#include "number/general_conversion.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "number/digit.hpp"

namespace velto {
namespace {

// For a text that from_chars reports out of range: positive when its value is
// at least 10^309 (an overflow), negative when below 10^-323 (an underflow).
// The digits before the first nonzero one do not count.
std::int64_t decimalOrder(std::string_view unsignedText) {
  const std::size_t exponentLetter = unsignedText.find('E');
  std::string_view digits = unsignedText.substr(0, exponentLetter);
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));

  std::string_view exponentText = unsignedText.substr(exponentLetter + 1);
  const bool exponentNegative = exponentText.front() == '-';
  if (exponentText.front() == '+' || exponentText.front() == '-') exponentText.remove_prefix(1);
  std::int64_t exponent = 0;
  for (const char c : exponentText) exponent = exponent * 10 + digitValue(c);
  return static_cast<std::int64_t>(digits.size()) + (exponentNegative ? -exponent : exponent);
}

}  // namespace

// libstdc++'s from_chars (12 and later, on Linux and in the MinGW-w64 build
// alike) rounds correctly for every length and ignores the locale; MinGW's
// strtod does not (it returns DBL_MIN for some subnormal values), so it is
// not used. from_chars takes no '+' and leaves the value untouched when it
// reports a range error, so both the sign and the range are handled here;
// negating a correctly rounded magnitude is exact.
double generalConversion(std::string_view text) noexcept {
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);

  double magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    magnitude = decimalOrder(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace velto
