// Splitting and checking a text line, then handing it to the renderer.
#include "interp/text_statement.hpp"

#include <cstddef>
#include <cstring>

#include "interp/parse_file.hpp"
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

std::optional<TextParts> splitPlainTextLine(std::string_view line) {
  // text(N, "") is the shortest such line: the bounds below rest on it.
  constexpr std::size_t shortest = textOpen.size() + 6;
  if (line.size() < shortest) return std::nullopt;
  const char* first = line.data();
  const char* closing = first + line.size() - 1;  // the ")"
  if (!beginsWith(line, textOpen) || *closing != ')' || closing[-1] != '"') return std::nullopt;
  const char* inner = first + textOpen.size();
  const void* found = std::memchr(inner, ',', static_cast<std::size_t>(closing - inner));
  if (found == nullptr) return std::nullopt;
  const char* comma = static_cast<const char*>(found);
  if (comma == inner || isWhitespace(*inner) || isWhitespace(comma[-1])) return std::nullopt;
  // The opening quote, at comma + 2, must come before the closing one.
  if (closing - comma <= 3 || comma[1] != ' ' || comma[2] != '"') return std::nullopt;
  const char* content = comma + 3;
  return TextParts{{inner, static_cast<std::size_t>(comma - inner)},
                   {content, static_cast<std::size_t>(closing - 1 - content)}};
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
