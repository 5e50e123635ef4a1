// Raised failures: the one exception type that travels from where a failure
// is found up to the top level, which reports it and ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velto {

// Where a failure was raised. `routine` names the raising routine as the
// report shows it; `sourceUnit` is the base name of the source file holding the
// raise and `sourceLine` its line there (0 when unknown: no "(N)" is printed).
struct RaiseSite {
  std::string_view routine;
  std::string_view sourceUnit;
  std::int64_t sourceLine{0};
};

// `kind` is one of the fixed ASCII kind names ("ValueError", "IOError", ...)
// and always refers to static storage; `message` may hold any byte, NUL included.
struct Failure {
  std::string_view kind;
  std::string message;
  RaiseSite raiseSite;
};

// The part of a path after its last '/' or '\\'.
constexpr std::string_view baseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Throws a Failure whose raise site is the caller's line. The only way code of
// this project raises; nothing but the top level catches. The caller's file and
// line come from the compiler builtins rather than std::source_location, which
// clang 14 cannot provide with libstdc++ 12.
[[noreturn]] void raiseFailure(std::string_view kind, std::string message, std::string_view routine,
                               const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace velto
