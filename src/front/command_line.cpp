// The argument list, built once and kept for the run, and the Windows rules
// for splitting a command line.
#include "front/command_line.hpp"

#include <cstddef>
#include <utility>

#include "base/failure.hpp"
#include "platform/command_line_text.hpp"

namespace velto {
namespace {

std::vector<std::string> arguments;

constexpr bool separatesArguments(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

constexpr bool endsUnquotedArgument(char byte) { return byte == ' ' || byte == '\t'; }

bool argumentsBuilt = false;

// Where the platform hands the process one text (Windows), it replaces what
// the entry point was given and is split at the first use, as the program's
// own start-up code would have done.
const std::vector<std::string>& argumentList() {
  if (!argumentsBuilt) {
    if (const auto text = commandLineText()) arguments = parseCmdLine(*text);
    argumentsBuilt = true;
  }
  return arguments;
}

}  // namespace

void setCommandLine(int argc, char** argv) {
  arguments.assign(argv, argv + argc);
  argumentsBuilt = false;
}

std::vector<std::string> parseCmdLine(std::string_view text) {
  std::vector<std::string> list;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && separatesArguments(text[at])) ++at;
    if (at == text.size()) return list;

    std::string argument;
    bool quoted = false;
    while (at < text.size()) {
      const char byte = text[at];
      if (!quoted && endsUnquotedArgument(byte)) break;
      if (byte == '\\') {
        const std::size_t run = text.find_first_not_of('\\', at);
        const std::size_t count = (run == std::string_view::npos ? text.size() : run) - at;
        at += count;
        if (at < text.size() && text[at] == '"') {
          argument.append(count / 2, '\\');
          if (count % 2 == 1) {
            argument += '"';
            ++at;
          }
          // An even run leaves the quote to the quoting rules below.
        } else {
          argument.append(count, '\\');
        }
      } else if (byte == '"') {
        if (!quoted) {
          quoted = true;
          ++at;
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          argument += '"';
          at += 2;
        } else {
          ++at;
          break;
        }
      } else {
        argument += byte;
        ++at;
      }
    }
    list.push_back(std::move(argument));
  }
}

std::int64_t paramCount() { return static_cast<std::int64_t>(argumentList().size()) - 1; }

std::string paramStr(std::int64_t index) {
  const std::vector<std::string>& list = argumentList();
  const auto count = static_cast<std::int64_t>(list.size());
  if (index < 0 || index >= count) {
    raiseFailure("IndexDefect",
                 count == 0 ? std::string("index out of bounds, the container is empty")
                            : "index " + std::to_string(index) + " not in 0 .. " + std::to_string(count - 1),
                 "paramStr");
  }
  return list[static_cast<std::size_t>(index)];
}

}  // namespace velto
