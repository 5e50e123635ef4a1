// Splitting and checking a text line, then handing it to the renderer.
#include "interp/text_statement.hpp"

#include <cstddef>

#include "interp/statement_error.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"

namespace velto {
namespace {

constexpr std::string_view textOpen = "text(";

}  // namespace

TextParts splitTextLine(std::string_view line) {
  // The classification guarantees "text(" and ")" around the inner text, so
  // the pieces are cut from pointers, without substr's range checks.
  const std::string_view inner(line.data() + textOpen.size(), line.size() - textOpen.size() - 1);
  const std::size_t comma = inner.find(',');
  if (comma == std::string_view::npos) statementError("Invalid text() syntax: missing comma", {}, textOpen.size());

  const std::string_view name = trim({inner.data(), comma});
  const std::string_view quoted = trim({inner.data() + comma + 1, inner.size() - comma - 1});
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
    statementError("Invalid text content syntax: ", quoted, offsetIn(line, quoted));
  }
  return {name, {quoted.data() + 1, quoted.size() - 2}};
}

const Rin& lookUpTextName(const VarTable& vars, std::string_view line, std::string_view name) {
  // One search answers both whether the name is there and what it holds.
  const Rin* record = vars.find(name);
  if (record == nullptr) statementError("Undefined variable: ", name, offsetIn(line, name));
  return *record;
}

void textStatement(const VarTable& vars, std::string_view line) {
  const TextParts parts = splitTextLine(line);
  text(lookUpTextName(vars, line, parts.name), parts.content);
}

}  // namespace velto
