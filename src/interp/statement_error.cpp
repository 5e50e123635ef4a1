// Building and throwing a statement error.
#include "interp/statement_error.hpp"

#include <utility>

namespace velto {

void statementError(std::string_view prefix, std::string_view quoted, std::size_t offset) {
  std::string message;
  message.reserve(prefix.size() + quoted.size());
  message.append(prefix).append(quoted);
  throw StatementError{std::move(message), offset};
}

}  // namespace velto
