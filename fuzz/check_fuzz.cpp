// Feeds arbitrary bytes to velto-check's line check, in process: nothing
// that a line holds may escape it, a fault points inside its line and has one
// of velto's forms, and a let line with an "=" leaves its name declared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "check/check_script.hpp"
#include "front/report.hpp"
#include "interp/let_statement.hpp"
#include "interp/parse_file.hpp"
#include "interp/whitespace.hpp"
#include "values/var_table.hpp"

namespace {

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

bool hasVeltosForm(std::string_view message) {
  for (const std::string_view prefix :
       {"Unknown statement: ", "Syntax error in let declaration: ", "Invalid expression for let: ",
        "Invalid argument count for rin: ", "Invalid text() syntax: missing comma", "Invalid text content syntax: ",
        "Undefined variable: "}) {
    if (message.starts_with(prefix)) return message.find('\0') == std::string_view::npos;
  }
  if (message.ends_with(" [ValueError]") || message.ends_with(" [RangeDefect]")) return true;
  // A report that reached its capacity leaves out each piece that no longer
  // fits (" [", the kind, "]"), so a failure's message that fills nearly all
  // of it may end anywhere. Only a numeral's failure quotes text that long.
  constexpr std::size_t longestRaiseSiteLine = 100;
  constexpr std::string_view reportPrefix = "Error: unhandled exception: ";
  constexpr std::string_view longestEnding = " [RangeDefect]\n";
  const bool fillsTheReport = longestRaiseSiteLine + reportPrefix.size() + message.size() + longestEnding.size() >=
                              velto::ReportBuffer::capacity;
  return fillsTheReport && (message.starts_with("invalid float: ") || message.starts_with("invalid integer: "));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  velto::VarTable vars;
  // The reader's own cutting is fuzzed with the statements; plain LF cuts do here.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = velto::trim(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);

    const auto fault = velto::checkLine(vars, line);
    if (fault && fault->offset > line.size()) violated("fault offset beyond the line");
    if (fault && !hasVeltosForm(fault->message)) violated("fault message of no known form");
    if (velto::classifyLine(line) == velto::LineKind::let && line.find('=', 4) != std::string_view::npos &&
        !vars.contains(velto::letName(line, line.find('=', 4)))) {
      violated("a let line with an \"=\" left its name undeclared");
    }
  }
  return 0;
}
