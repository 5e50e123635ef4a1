// The interpreter's main loop over the lines of one script.
#pragma once

#include <string_view>

namespace velto {

enum class LineKind { blank, comment, let, text, unknown };

// Decides what a trimmed line is; the first matching rule wins, and every
// test is an exact byte comparison.
constexpr LineKind classifyLine(std::string_view trimmed) {
  if (trimmed.empty()) return LineKind::blank;
  if (trimmed.front() == '#') return LineKind::comment;
  if (trimmed.starts_with("let ")) return LineKind::let;
  if (trimmed.starts_with("text(") && trimmed.ends_with(')')) return LineKind::text;
  return LineKind::unknown;
}

// Runs one trimmed line (a statement error ends the run inside the call).
void executeLine(std::string_view trimmed);

// Opens the script, runs each line before reading the next and closes it.
// Raised failures (open and read errors, failed conversions) leave after the
// file is closed; statement errors end the process inside the call.
void parseFile(std::string_view path);

}  // namespace velto
