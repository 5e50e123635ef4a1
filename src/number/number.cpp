// Provisional conversions (plain from_chars, no underscores or words) until
// the full numeral scanners land.
#include "number/number.hpp"

#include <charconv>
#include <string>

#include "front/failure.hpp"

namespace velto {

double parseFloat(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "1.5x" yields 1.5 without an error
  // and only the end comparison rejects it; "1e999" fails through the error code instead.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    raiseFailure("ValueError", "invalid float: " + std::string(text), "parseFloat");
  }
  return value;
}

std::int64_t parseInt(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12.5" stops at the point and is rejected here; 9223372036854775808, one above the largest
  // int64, raises the same message.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    raiseFailure("ValueError", "invalid integer: " + std::string(text), "parseInt");
  }
  return value;
}

}  // namespace velto
