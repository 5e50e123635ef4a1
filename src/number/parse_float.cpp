// parseFloat: the float scanner held to the whole text, behind a direct
// conversion of the plain decimals that make up nearly every script.
#include "number/parse_float.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "base/failure.hpp"
#include "number/scan_float.hpp"

namespace velto {
namespace {

// Up to this length a numeral has at most 15 digits, which the scanner's own
// fast paths convert as quickly as from_chars does; longer ones (printed
// round-trip doubles, long fractions) would take its general path, which
// converts a second time, so they try std::from_chars on the text first.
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

[[noreturn, gnu::cold, gnu::noinline]] void raiseInvalidFloat(std::string_view text) {
  raiseFailure("ValueError", "invalid float: " + std::string(text), "parseFloat");
}

}  // namespace

double parseFloat(std::string_view text) {
  if (double value = 0; text.size() > shortNumeralLength && plainDecimalValue(text, value)) return value;
  const FloatScan scan = scanFloat(text);
  if (text.empty() || scan.used != text.size()) [[unlikely]] raiseInvalidFloat(text);
  return scan.value;
}

}  // namespace velto
