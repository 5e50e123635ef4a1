// The let statement: name = rin(spacing, emphasis, depth).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "values/rin.hpp"
#include "values/var_table.hpp"

namespace velto {

// A let line runs in phases, each with its own failures, in this order:
// letEquals (statement error), letName (cannot fail), splitLetExpression
// (statement errors), convertLetArguments (raised failures), then the store.
// letStatement runs them all; a checker runs the same ones without the store
// when one fails, and can still declare the name.

inline constexpr std::size_t rinArgumentCount = 3;

// The index in `line` (which begins with "let ") of the first "=" after the
// keyword. Throws the StatementError "Syntax error in let declaration: " +
// line (offset 0) when there is none.
std::size_t letEquals(std::string_view line);

// The name a let line declares: the bytes between "let " and the "=" at
// `equals` (as letEquals gives it), trimmed. A view into `line`.
std::string_view letName(std::string_view line, std::size_t equals);

// What follows the "=" of a let line whose shape is right: the trimmed
// expression and its three trimmed arguments, views into the line.
struct LetExpression {
  std::string_view expression;
  std::array<std::string_view, rinArgumentCount> arguments;
};

// Cuts the expression after the "=" at `equals` and its arguments. Throws
// the StatementError "Invalid expression for let: " when it is not rin(...)
// and then "Invalid argument count for rin: " when it does not hold three
// arguments, both quoting the expression, at its offset.
LetExpression splitLetExpression(std::string_view line, std::size_t equals);

// Converts the arguments in the order spacing, emphasis, depth; the first
// that fails raises its failure and the rest are not converted. `converting`
// holds the index of the argument being converted, so that a caller that
// catches the failure knows which one it was.
Rin convertLetArguments(const LetExpression& let, std::size_t& converting);

// What the phases before the expression give for a let line: its "=" (as
// letEquals gives it) and its name with the name's hash (as letName and
// VarTable::key give them).
struct LetHead {
  std::size_t equals{0};
  VarTable::Key name;
};

// Runs one trimmed line that begins with "let ": all the phases, then stores
// the record under the name. A failing line stores nothing. `read` is the
// line's head when it is known already (see LookAhead): then the phases
// before the expression are skipped.
void letStatement(VarTable& vars, std::string_view line, const std::optional<LetHead>& read = std::nullopt);

}  // namespace velto
