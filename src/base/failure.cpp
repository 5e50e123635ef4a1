// Raising a failure: the one throw of a Failure.
#include "base/failure.hpp"

#include <utility>

namespace velto {

void raiseFailure(std::string_view kind, std::string message, std::string_view routine,
                  SourcePoint where) {
  throw Failure{kind, std::move(message), RaiseSite{routine, baseName(where.file), where.line}};
}

}  // namespace velto
