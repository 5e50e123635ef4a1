// The production ending of a statement error: quit with status 1.
#include "interp/statement_error.hpp"

#include <string>

#include "front/output.hpp"

namespace velto {

void statementError(std::string_view prefix, std::string_view quoted) {
  std::string message;
  message.reserve(prefix.size() + quoted.size());
  message.append(prefix).append(quoted);
  quit(message, 1);
}

}  // namespace velto
