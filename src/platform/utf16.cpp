// UTF-8 to UTF-16 and back, for paths and the command line on Windows.
#include "platform/utf16.hpp"

#include <cstddef>

namespace velto {
namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';

constexpr bool isContinuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

// The code point of the sequence at `text[at]`, or nothing when the bytes there
// do not form one; `length` receives its byte count.
bool decodeSequence(std::string_view text, std::size_t at, char32_t& codePoint, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  char32_t lowest = 0;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2;
    codePoint = lead & 0x1Fu;
    lowest = 0x80;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3;
    codePoint = lead & 0x0Fu;
    lowest = 0x800;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4;
    codePoint = lead & 0x07u;
    lowest = 0x10000;
  } else {
    return false;
  }
  if (text.size() - at < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!isContinuation(byte)) return false;
    codePoint = (codePoint << 6) | (byte & 0x3Fu);
  }
  return codePoint >= lowest && codePoint <= 0x10FFFF;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0u | (codePoint >> 6));
    out += static_cast<char>(0x80u | (codePoint & 0x3Fu));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0u | (codePoint >> 12));
    out += static_cast<char>(0x80u | ((codePoint >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (codePoint & 0x3Fu));
  } else {
    out += static_cast<char>(0xF0u | (codePoint >> 18));
    out += static_cast<char>(0x80u | ((codePoint >> 12) & 0x3Fu));
    out += static_cast<char>(0x80u | ((codePoint >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (codePoint & 0x3Fu));
  }
}

constexpr bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80u) {
      out += static_cast<char16_t>(lead);
      ++at;
      continue;
    }
    char32_t codePoint = 0;
    std::size_t length = 0;
    if (!decodeSequence(text, at, codePoint, length)) {
      out += replacementCharacter;
      ++at;
      continue;
    }
    if (codePoint < 0x10000) {
      out += static_cast<char16_t>(codePoint);
    } else {
      const char32_t offset = codePoint - 0x10000;
      out += static_cast<char16_t>(0xD800u + (offset >> 10));
      out += static_cast<char16_t>(0xDC00u + (offset & 0x3FFu));
    }
    at += length;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
      const char32_t high = unit - 0xD800u;
      const char32_t low = text[at + 1] - 0xDC00u;
      appendUtf8(out, 0x10000 + ((high << 10) | low));
      ++at;
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::wstring widePath(std::string_view path) {
  const std::u16string units = utf8ToUtf16(path);
  return std::wstring(units.begin(), units.end());
}

}  // namespace velto
