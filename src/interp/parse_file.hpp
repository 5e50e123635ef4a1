// The interpreter's main loop over the lines of one script.
#pragma once

#include <cstddef>
#include <string_view>

namespace velto {

enum class LineKind { blank, comment, let, text, unknown };

// Whether `text` begins with `prefix`, byte for byte. A loop over a constant
// prefix compiles to a few compares, where starts_with calls memcmp.
constexpr bool beginsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] != prefix[i]) return false;
  }
  return true;
}

// Decides what a trimmed line is; the first matching rule wins, and every
// test is an exact byte comparison.
constexpr LineKind classifyLine(std::string_view trimmed) {
  if (trimmed.empty()) return LineKind::blank;
  if (trimmed.front() == '#') return LineKind::comment;
  if (beginsWith(trimmed, "let ")) return LineKind::let;
  if (beginsWith(trimmed, "text(") && trimmed.back() == ')') return LineKind::text;
  return LineKind::unknown;
}

// Runs one trimmed line (a statement error ends the run inside the call).
void executeLine(std::string_view trimmed);

// Opens the script, runs each line before reading the next and closes it.
// Raised failures (open and read errors, failed conversions) leave after the
// file is closed; statement errors end the process inside the call.
void parseFile(std::string_view path);

}  // namespace velto
