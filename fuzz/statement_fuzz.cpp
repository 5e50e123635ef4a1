// Feeds arbitrary bytes to the script reader and the statements, in process.
//
// Two link-time stand-ins make that possible: statementError throws instead
// of ending the process, and the renderer checks what it is given instead of
// writing (a record with a huge spacing would otherwise print for days). The
// library's own definitions live alone in their source files, so defining
// them here keeps those files out of this binary while production code still
// ends the run where it must.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "front/failure.hpp"
#include "interp/parse_file.hpp"
#include "interp/statement_error.hpp"
#include "render/text_renderer.hpp"
#include "values/var_table.hpp"

namespace {

struct StatementStopped {
  std::string message;
};

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  std::abort();
}

// Every statement error quotes a piece of the script after its fixed prefix
// (the missing-comma message quotes nothing).
bool isStatementError(std::string_view message, std::string_view script) {
  if (message == "Invalid text() syntax: missing comma") return true;
  for (const std::string_view prefix :
       {"Unknown statement: ", "Syntax error in let declaration: ", "Invalid expression for let: ",
        "Invalid argument count for rin: ", "Invalid text content syntax: ", "Undefined variable: "}) {
    if (message.starts_with(prefix)) return script.find(message.substr(prefix.size())) != std::string_view::npos;
  }
  return false;
}

// The script of the current input, so that what a statement hands on can be
// checked against the bytes it came from.
std::string_view currentScript;

}  // namespace

namespace velto {

void statementError(std::string_view prefix, std::string_view quoted) {
  throw StatementStopped{std::string(prefix).append(quoted)};
}

void text(Rin record, std::string_view content) {
  // The content is cut from one line: it never holds a line feed and is
  // always a piece of the script's bytes.
  if (content.find('\n') != std::string_view::npos) violated("content holds a line feed");
  if (!content.empty() && currentScript.find(content) == std::string_view::npos) violated("content not from the script");
  (void)record;
}

}  // namespace velto

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int scriptFd = memfd_create("velto-fuzz-script", 0);
  static const std::string scriptPath = "/proc/self/fd/" + std::to_string(scriptFd);
  if (scriptFd < 0) violated("no memfd");

  const std::string_view script(reinterpret_cast<const char*>(data), size);
  currentScript = script;
  if (ftruncate(scriptFd, 0) != 0 || pwrite(scriptFd, data, size, 0) != static_cast<ssize_t>(size)) {
    violated("cannot write the script");
  }

  velto::vars.release();
  try {
    velto::parseFile(scriptPath);
  } catch (const StatementStopped& stop) {
    if (!isStatementError(stop.message, script)) violated("statement error of no known form");
  } catch (const velto::Failure& failure) {
    // A script can only make a numeral fail to convert.
    const bool known = (failure.raiseSite.routine == "parseFloat" && failure.message.starts_with("invalid float: ")) ||
                       (failure.raiseSite.routine == "parseInt" && failure.message.starts_with("invalid integer: ")) ||
                       (failure.raiseSite.routine == "integerOutOfRangeError" &&
                        failure.message == "Parsed integer outside of valid range");
    if (failure.kind != "ValueError" || !known) violated("raised failure of no known form");
  }
  return 0;
}
