// Splitting and checking a let line, then storing its record.
#include "interp/let_statement.hpp"

#include <cstdint>

#include "interp/statement_error.hpp"
#include "interp/whitespace.hpp"
#include "number/number.hpp"

namespace velto {
namespace {

constexpr std::string_view letKeyword = "let ";
constexpr std::string_view constructorOpen = "rin(";

// The name of a let declaration: the text between "let " and the first "=".
std::string_view declaredName(std::string_view declaration, std::size_t equals) {
  return trim(declaration.substr(0, equals));
}

}  // namespace

std::size_t letEquals(std::string_view line) {
  const std::size_t equals = line.find('=', letKeyword.size());
  if (equals == std::string_view::npos) statementError("Syntax error in let declaration: ", line, 0);
  return equals;
}

std::string_view letName(std::string_view line, std::size_t equals) {
  return declaredName(line.substr(letKeyword.size()), equals - letKeyword.size());
}

LetExpression splitLetExpression(std::string_view line, std::size_t equals) {
  LetExpression let;
  let.expression = trim(line.substr(equals + 1));
  const std::string_view expression = let.expression;
  if (!expression.starts_with(constructorOpen) || !expression.ends_with(')')) {
    statementError("Invalid expression for let: ", expression, offsetIn(line, expression));
  }

  // Cut the text between "rin(" and the last ")" at every comma; more than
  // three pieces is already the wrong count, so stop looking there.
  std::string_view rest = expression.substr(constructorOpen.size(), expression.size() - constructorOpen.size() - 1);
  std::size_t pieces = 0;
  for (;;) {
    const std::size_t comma = rest.find(',');
    if (pieces == rinArgumentCount) {
      statementError("Invalid argument count for rin: ", expression, offsetIn(line, expression));
    }
    let.arguments[pieces++] = trim(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (pieces != rinArgumentCount) {
    statementError("Invalid argument count for rin: ", expression, offsetIn(line, expression));
  }
  return let;
}

Rin convertLetArguments(const LetExpression& let, std::size_t& converting) {
  converting = 0;
  const double spacing = parseFloat(let.arguments[0]);
  converting = 1;
  const double emphasis = parseFloat(let.arguments[1]);
  converting = 2;
  const std::int64_t depth = parseInt(let.arguments[2]);
  return rin(spacing, emphasis, depth);
}

void letStatement(VarTable& vars, std::string_view line, const std::optional<LetHead>& read) {
  LetHead head;
  if (read) {
    head = *read;
  } else {
    head.equals = letEquals(line);
    // Hashing the name now starts loading its slot while the rest is parsed.
    head.name = vars.key(letName(line, head.equals));
  }
  const LetExpression let = splitLetExpression(line, head.equals);
  std::size_t converting = 0;
  vars.store(head.name, convertLetArguments(let, converting));
}

}  // namespace velto
