// parseFloat: the float scanner held to the whole text, behind a direct
// conversion of the plain decimals that make up nearly every script.
#include "number/parse_float.hpp"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "base/failure.hpp"
#include "number/digit.hpp"
#include "number/scan_float.hpp"

namespace velto {
namespace {

// A numeral that starts with a digit or a point (after an optional '-') and
// that std::from_chars reads whole is exactly a numeral of the script syntax
// without underscores, and from_chars rounds it correctly, so its value is
// the scanner's. Everything else is left to the scanner: texts with '+',
// underscores or words, a lone point, and every result where the
// out-of-range rule or the sign of a zero could matter (a zero, or a value
// from_chars reports out of range).
std::optional<double> convertPlainDecimal(std::string_view text) noexcept {
  const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
  if (first == text.size() || !(isDigit(text[first]) || text[first] == '.')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// Up to this length a numeral has at most 15 digits, which the scanner's own
// fast paths convert as quickly as from_chars does; longer ones (printed
// round-trip doubles, long fractions) would take its general path, which
// converts a second time, so they try from_chars on the text first.
constexpr std::size_t shortNumeralLength = 15;

}  // namespace

double parseFloat(std::string_view text) {
  if (text.size() > shortNumeralLength) {
    if (const auto plain = convertPlainDecimal(text)) return *plain;
  }
  const FloatScan scan = scanFloat(text);
  if (text.empty() || scan.used != text.size()) [[unlikely]] {
    raiseFailure("ValueError", "invalid float: " + std::string(text), "parseFloat");
  }
  return scan.value;
}

}  // namespace velto
