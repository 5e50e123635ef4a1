// parseFloat: the float scanner held to the whole text, behind a direct
// conversion of the plain decimals that make up nearly every script.
#include "number/parse_float.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "base/failure.hpp"
#include "number/digit.hpp"
#include "number/powtens.hpp"
#include "number/scan_float.hpp"

namespace velto {
namespace {

// Up to this length a numeral has at most 15 digits, which the scanner's own
// fast paths convert as quickly as from_chars does; longer ones (printed
// round-trip doubles, long fractions) would take its general path, which
// converts a second time, so they try the path of printed doubles below,
// then std::from_chars on the text.
constexpr std::size_t shortNumeralLength = 15;

// Whether from_chars' reading of the whole text is the scanner's. A decimal
// numeral without underscores that from_chars reads whole is exactly a
// numeral of the script syntax, and from_chars rounds it correctly; its only
// other forms are the words inf and nan, whose values are not finite. Left to
// the scanner: texts with '+', underscores or words, and every result where
// the out-of-range rule or the sign of a zero could matter (a zero, or a
// value from_chars reports out of range).
bool plainDecimalValue(std::string_view text, double& value) noexcept {
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  return error == std::errc() && end == last && value != 0 && std::isfinite(value);
}

// The value of the `count` (1..8) digits that end at `end`, read as one
// word from end - 8: the bytes before them are made '0' first. False when one
// of the digits is not a digit.
inline bool lastDigitsValue(const char* end, unsigned count, std::uint64_t& value) noexcept {
  const std::uint64_t before = count == 8 ? 0 : ~std::uint64_t{0} >> (8 * count);
  const std::uint64_t word = (load64(end - 8) & ~before) | (0x3030303030303030u & before);
  if (!allEightDigits(word)) return false;
  value = eightDigitsValue(word);
  return true;
}

// A digit, a point and 14 to 16 digits: how doubles in [0, 10) print with
// all the digits that tell them apart. When the digits without the point are
// at most 2^53, both they and the power of ten are exact doubles and one
// division rounds the quotient correctly; that takes three word reads, where
// from_chars reads the digits one group at a time. A zero is left to the
// scanner, like every other form. The 16-17-digit numerals against
// from_chars, 217 pairs in one process: 1.071x [0.71 - 1.54] before,
// 0.887x [0.61 - 1.31] and 0.816x [0.50 - 1.34] with it (three of their eight
// numerals take it; the rest pay one length compare).
bool pointedDecimalValue(std::string_view text, double& value) noexcept {
  const std::size_t size = text.size();
  if (size < 16 || size > 18 || text[1] != '.' || !isDigit(text[0])) return false;
  const char* end = text.data() + size;
  const auto fraction = static_cast<unsigned>(size - 2);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  if (!lastDigitsValue(end, 8, low) || !lastDigitsValue(end - 8, fraction - 8, high)) return false;
  const std::uint64_t digits =
      std::uint64_t{digitValue(text[0])} * static_cast<std::uint64_t>(powtens[fraction]) + high * 100'000'000 + low;
  if (digits == 0 || digits > (std::uint64_t{1} << 53)) return false;
  value = static_cast<double>(digits) / powtens[fraction];
  return true;
}

[[noreturn, gnu::cold, gnu::noinline]] void raiseInvalidFloat(std::string_view text) {
  raiseFailure("ValueError", "invalid float: " + std::string(text), "parseFloat");
}

}  // namespace

double parseFloat(std::string_view text) {
  if (double value = 0; text.size() > shortNumeralLength) {
    if (pointedDecimalValue(text, value) || plainDecimalValue(text, value)) return value;
  }
  const FloatScan scan = scanFloat(text);
  if (text.empty() || scan.used != text.size()) [[unlikely]] raiseInvalidFloat(text);
  return scan.value;
}

}  // namespace velto
