// How a statement that cannot run reports it: to its caller, which decides
// what the error means. velto's top level ends the run with it; a checker
// records it and goes on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velto {

// A statement error. `message` is the whole text velto prints (a fixed
// prefix, then the piece of the line it quotes); `offset` is the 0-based
// byte offset, within the line handed to the statement, of the piece at
// fault: the quoted piece where there is one, else what the message names.
struct StatementError {
  std::string message;
  std::size_t offset{0};
};

// Where `piece`, a view into `line`, begins in it.
inline std::size_t offsetIn(std::string_view line, std::string_view piece) {
  return static_cast<std::size_t>(piece.data() - line.data());
}

// Throws the StatementError `prefix` + `quoted`, at `offset`. Out of line and
// cold: no statement that runs pays for building the message.
[[noreturn, gnu::cold, gnu::noinline]] void statementError(std::string_view prefix, std::string_view quoted,
                                                           std::size_t offset);

}  // namespace velto
