// Splitting and checking a let line, then storing its record.
#include "interp/let_statement.hpp"

#include <array>
#include <cstddef>

#include "interp/statement_error.hpp"
#include "interp/whitespace.hpp"
#include "number/number.hpp"
#include "values/rin.hpp"
#include "values/var_table.hpp"

namespace velto {
namespace {

constexpr std::string_view letKeyword = "let ";
constexpr std::string_view constructorOpen = "rin(";
constexpr std::size_t rinArgumentCount = 3;
// How far the look ahead searches the next line for its "=": enough for
// every name worth the trouble.
constexpr std::size_t lookAheadBytes = 96;

// The name of a let declaration: the text between "let " and the first "=".
std::string_view declaredName(std::string_view declaration, std::size_t equals) {
  return trim(declaration.substr(0, equals));
}

}  // namespace

void letStatement(std::string_view line) {
  const std::string_view declaration = line.substr(letKeyword.size());
  const std::size_t equals = declaration.find('=');
  if (equals == std::string_view::npos) statementError("Syntax error in let declaration: ", line);

  // Hashing the name now starts loading its slot while the rest is parsed.
  const VarTable::Key name = vars.key(declaredName(declaration, equals));
  const std::string_view expression = trim(declaration.substr(equals + 1));
  if (!expression.starts_with(constructorOpen) || !expression.ends_with(')')) {
    statementError("Invalid expression for let: ", expression);
  }

  // Cut the text between "rin(" and the last ")" at every comma; more than
  // three pieces is already the wrong count, so stop looking there.
  std::string_view rest = expression.substr(constructorOpen.size(), expression.size() - constructorOpen.size() - 1);
  std::array<std::string_view, rinArgumentCount> arguments{};
  std::size_t pieces = 0;
  for (;;) {
    const std::size_t comma = rest.find(',');
    if (pieces == rinArgumentCount) statementError("Invalid argument count for rin: ", expression);
    arguments[pieces++] = trim(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (pieces != rinArgumentCount) statementError("Invalid argument count for rin: ", expression);

  const double spacing = parseFloat(arguments[0]);
  const double emphasis = parseFloat(arguments[1]);
  const std::int64_t depth = parseInt(arguments[2]);
  vars.store(name, rin(spacing, emphasis, depth));
}

std::optional<std::string_view> upcomingLetName(std::string_view upcoming) {
  const std::string_view head = trim(upcoming.substr(0, lookAheadBytes));
  if (!head.starts_with(letKeyword)) return std::nullopt;
  // An "=" found on a later line only makes a useless prefetch.
  const std::string_view declaration = head.substr(letKeyword.size());
  const std::size_t equals = declaration.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return declaredName(declaration, equals);
}

void prefetchLetName(std::string_view upcoming) {
  // A small table is in the cache anyway.
  if (!vars.outgrewCaches()) return;
  if (const auto name = upcomingLetName(upcoming)) vars.prefetch(*name);
}

}  // namespace velto
