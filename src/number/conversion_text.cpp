// Building the general conversion's text from a scanned numeral.
#include "number/conversion_text.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "number/digit.hpp"

namespace velto {
namespace {

// Copies the digits of one part; a part without underscores (the usual case)
// is copied whole.
char* copyDigits(std::string_view part, std::size_t digits, char* out) {
  if (part.size() == digits) {
    if (!part.empty()) std::memcpy(out, part.data(), part.size());
    return out + part.size();
  }
  for (const char c : part) {
    if (isDigit(c)) *out++ = c;
  }
  return out;
}

}  // namespace

void buildConversionText(const DecimalNumeral& numeral, ConversionText& text) noexcept {
  char* out = text.area.data();
  if (numeral.signChar != 0) *out++ = numeral.signChar;
  out = copyDigits(numeral.integerPart, numeral.integerDigits, out);
  out = copyDigits(numeral.fractionPart, numeral.fractionDigits, out);
  *out++ = 'E';
  *out++ = numeral.exponent < 0 ? '-' : '+';
  const auto magnitude = static_cast<unsigned>(numeral.exponent < 0 ? -numeral.exponent : numeral.exponent);
  *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  *out = '\0';
  text.length = static_cast<std::size_t>(out - text.area.data());
}

}  // namespace velto
