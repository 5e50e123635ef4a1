// Byte offsets into UTF-16 columns, by the UTF-8 decoding of the WHATWG
// Encoding Standard, which editors built on a browser engine use.
#include "check/utf16_column.hpp"

#include <algorithm>

namespace velto {

std::size_t utf16Column(std::string_view line, std::size_t offset) {
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < offset && at < line.size()) {
    const auto lead = static_cast<unsigned char>(line[at]);
    std::size_t needed = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) lowest = 0xA0;   // shorter forms have two bytes
      if (lead == 0xED) highest = 0x9F;  // surrogates are no characters
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) lowest = 0x90;
      if (lead == 0xF4) highest = 0x8F;  // beyond U+10FFFF
    }
    // The lead, then as many continuation bytes as fit: a piece cut short
    // is one U+FFFD, and the byte that cut it starts afresh.
    std::size_t taken = 1;
    while (taken <= needed && at + taken < line.size()) {
      const auto next = static_cast<unsigned char>(line[at + taken]);
      if (next < lowest || next > highest) break;
      lowest = 0x80;
      highest = 0xBF;
      ++taken;
    }
    units += taken == 4 ? 2 : 1;  // four bytes make a character beyond the BMP
    at += taken;
  }
  return units + 1;
}

// (Every carriage return in a line is such a one: the reader ends a line at
// its line feed and takes the return right before that off with it.)
Utf16Position utf16Position(std::string_view line, std::size_t offset) {
  const std::string_view before = line.substr(0, std::min(offset, line.size()));
  const std::size_t lastReturn = before.rfind('\r');
  if (lastReturn == std::string_view::npos) return {0, utf16Column(line, offset)};
  const auto returns = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\r'));
  return {returns, utf16Column(line.substr(lastReturn + 1), offset - lastReturn - 1)};
}

}  // namespace velto
