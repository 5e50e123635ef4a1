// Building the general conversion's text from a scanned numeral.
#include "number/conversion_text.hpp"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "number/digit.hpp"

namespace velto {
namespace {

// Copies n bytes. The parts of printed doubles are short, and for them two
// overlapping fixed-size copies beat a call into the library's memcpy.
char* copyBytes(const char* from, std::size_t n, char* out) {
  if (n >= 16 && n <= 32) {
    std::memcpy(out, from, 16);
    std::memcpy(out + n - 16, from + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(out, from, 8);
    std::memcpy(out + n - 8, from + n - 8, 8);
  } else if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) out[i] = from[i];
  } else {
    std::memcpy(out, from, n);
  }
  return out + n;
}

// Copies the digits of one part; a part without underscores (the usual case)
// is copied whole.
char* copyDigits(std::string_view part, std::size_t digits, char* out) {
  if (part.size() == digits) return copyBytes(part.data(), part.size(), out);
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
