// Raising a failure: one out-of-line throw so that callers stay small.
#include "front/failure.hpp"

#include <utility>

namespace velto {

void raiseFailure(std::string_view kind, std::string message, std::string_view routine, const char* file,
                  int line) {
  throw Failure{kind, std::move(message), RaiseSite{routine, baseName(file), static_cast<std::int64_t>(line)}};
}

}  // namespace velto
