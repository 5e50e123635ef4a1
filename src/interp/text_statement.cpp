// Splitting and checking a text line, then handing it to the renderer.
#include "interp/text_statement.hpp"

#include <cstddef>

#include "interp/statement_error.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"
#include "values/var_table.hpp"

namespace velto {
namespace {

constexpr std::string_view textOpen = "text(";

}  // namespace

void textStatement(std::string_view line) {
  // The classification guarantees "text(" and ")" around the inner text, so
  // the pieces are cut from pointers, without substr's range checks.
  const std::string_view inner(line.data() + textOpen.size(), line.size() - textOpen.size() - 1);
  const std::size_t comma = inner.find(',');
  if (comma == std::string_view::npos) statementError("Invalid text() syntax: missing comma");

  const std::string_view name = trim({inner.data(), comma});
  const std::string_view quoted = trim({inner.data() + comma + 1, inner.size() - comma - 1});
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
    statementError("Invalid text content syntax: ", quoted);
  }
  const std::string_view content(quoted.data() + 1, quoted.size() - 2);

  // One search answers both whether the name is there and what it holds.
  const Rin* record = vars.find(name);
  if (record == nullptr) statementError("Undefined variable: ", name);
  text(*record, content);
}

}  // namespace velto
