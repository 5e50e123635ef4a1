// The interpreter's main loop over the lines of one script.
#pragma once

#include <cstddef>
#include <string_view>

#include "values/var_table.hpp"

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

// Throws the StatementError "Unknown statement: " + the line (offset 0), for
// a line that classifies as unknown.
[[noreturn]] void unknownStatement(std::string_view trimmed);

// Runs one trimmed line against the table. A statement error is thrown as a
// StatementError; raised failures pass through.
void executeLine(VarTable& vars, std::string_view trimmed);

// Opens the script, runs each line before reading the next and closes it.
// Statement errors (StatementError) and raised failures (open and read
// errors, failed conversions, the renderer's checks) both leave the call
// after the file is closed, at the first line that fails.
void parseFile(VarTable& vars, std::string_view path);

}  // namespace velto
