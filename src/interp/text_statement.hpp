// The text statement: text(name, "content").
#pragma once

#include <optional>
#include <string_view>

#include "values/rin.hpp"
#include "values/var_table.hpp"

namespace velto {

// A text line runs in phases, each with its own failures, in this order:
// splitTextLine (statement errors), lookUpTextName (statement error), the
// renderer's checkRenderable (raised failure) and the rendering itself.
// Nothing is written before the last one; a checker runs all but it.

// The name and the content of a text line whose shape is right, views into
// the line.
struct TextParts {
  std::string_view name;
  std::string_view content;
};

// Cuts a trimmed line that begins with "text(" and ends with ")" at its
// first comma. Throws the StatementError "Invalid text() syntax: missing
// comma" (offset 5, where the text between the parentheses begins) without
// one, then "Invalid text content syntax: " + the quoted content, at its
// offset, when that is not in double quotes.
TextParts splitTextLine(std::string_view line);

// The same parts for a line in the form nearly every script writes it, found
// with a handful of byte tests instead of trimming and splitting: an untrimmed
// line that is "text(", the name right up to the first comma (neither end of
// it whitespace), a comma, one space, the content in double quotes and ")".
// Nothing for every other line, which splitTextLine then judges; for every
// line accepted, the line trims and classifies as a text line and
// splitTextLine gives the same parts. Never throws.
std::optional<TextParts> splitPlainTextLine(std::string_view line);

// The record stored under `name` (a view into `line`). Throws the
// StatementError "Undefined variable: " + name, at the name's offset, when
// there is none.
const Rin& lookUpTextName(const VarTable& vars, std::string_view line, std::string_view name);

// Runs one trimmed line that begins with "text(" and ends with ")": checks
// the comma and the quotes, looks the name up and renders the content with
// its record. Every check comes before anything is written.
void textStatement(const VarTable& vars, std::string_view line);

}  // namespace velto
