// Raising a failure: one out-of-line throw so that callers stay small.
#include "front/failure.hpp"

#include <utility>

namespace velto {

void raiseFailure(std::string_view kind, std::string message, std::string_view routine,
                  std::source_location where) {
  throw Failure{kind, std::move(message),
                RaiseSite{routine, baseName(where.file_name()), static_cast<std::int64_t>(where.line())}};
}

}  // namespace velto
