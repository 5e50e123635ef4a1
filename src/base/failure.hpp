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

// A point in this project's source. std::source_location would do, but
// clang 14 cannot provide it over libstdc++ 12; the builtins behind it can.
struct SourcePoint {
  const char* file{""};
  std::int64_t line{0};

  static constexpr SourcePoint current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return SourcePoint{file, line};
  }
};

// Throws a Failure whose raise site is the caller's line. The only way code of
// this project raises; nothing but the top level catches. Cold and out of
// line, so that a raise costs its caller no more than a call in a branch
// laid out of the way.
[[noreturn, gnu::cold, gnu::noinline]] void raiseFailure(std::string_view kind, std::string message,
                                                        std::string_view routine,
                                                        SourcePoint where = SourcePoint::current());

}  // namespace velto
