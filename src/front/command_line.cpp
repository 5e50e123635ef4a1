// The argument list, built once and kept for the run.
#include "front/command_line.hpp"

#include "front/failure.hpp"

namespace velto {
namespace {

std::vector<std::string> arguments;

}  // namespace

void setCommandLine(int argc, char** argv) {
  arguments.assign(argv, argv + argc);
}

std::int64_t paramCount() { return static_cast<std::int64_t>(arguments.size()) - 1; }

std::string paramStr(std::int64_t index) {
  const auto count = static_cast<std::int64_t>(arguments.size());
  if (index < 0 || index >= count) {
    raiseFailure("IndexDefect",
                 count == 0 ? std::string("index out of bounds, the container is empty")
                            : "index " + std::to_string(index) + " not in 0 .. " + std::to_string(count - 1),
                 "paramStr");
  }
  return arguments[static_cast<std::size_t>(index)];
}

}  // namespace velto
