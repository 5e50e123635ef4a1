// The whitespace of script lines and the trimming every statement applies.
#pragma once

#include <array>
#include <string_view>

namespace velto {

// Space, tab, line feed, vertical tab, form feed and carriage return; nothing
// else (in particular no byte of 128 and above) is whitespace.
inline constexpr std::array<bool, 256> whitespaceBytes = [] {
  std::array<bool, 256> table{};
  for (const char byte : {' ', '\t', '\n', '\v', '\f', '\r'}) table[static_cast<unsigned char>(byte)] = true;
  return table;
}();

constexpr bool isWhitespace(char byte) { return whitespaceBytes[static_cast<unsigned char>(byte)]; }

// The bytes between the first and the last non-whitespace byte. (Built
// from pointers rather than substr, whose range check costs on every line.)
constexpr std::string_view trim(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && isWhitespace(*first)) ++first;
  while (last > first && isWhitespace(last[-1])) --last;
  return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace velto
