// velto-check: reports every faulty line of velto scripts without running
// them. The entry point and the command line; the checking itself is the
// check layer's, over the interpreter's own reader and statements.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "base/output.hpp"
#include "check/check_script.hpp"
#include "front/command_line.hpp"
#include "front/file_status.hpp"
#include "front/startup.hpp"
#include "interp/script_file.hpp"

#ifndef VELTO_VERSION
#error "VELTO_VERSION must name the project's version"
#endif

namespace velto {
namespace {

constexpr std::string_view usage = "Usage: velto-check [--help] [--version] [--utf16-columns] FILE...";
constexpr std::string_view help =
    "Checks velto scripts without running them: every faulty line is reported on\n"
    "standard output as PATH:LINE:COLUMN: MESSAGE, where MESSAGE is what velto\n"
    "would print for that line, and checking goes on to the end of each file.\n"
    "A FILE of - reads standard input (reported as <stdin>); -- takes every later\n"
    "argument as a FILE.\n"
    "\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n"
    "  --utf16-columns  count COLUMN in UTF-16 units, as VS Code does, not in bytes,\n"
    "                   and LINE as VS Code does, which also ends a line at a CR\n"
    "                   that no LF follows\n"
    "\n"
    "Exit status: 0 when every file is clean, 1 when a faulty line was reported,\n"
    "2 for a usage error or a file that cannot be read (the other files are still\n"
    "checked).";
constexpr std::string_view standardInputName = "<stdin>";

enum Status : int { clean = 0, faulty = 1, trouble = 2 };

[[noreturn]] void usageError(std::string_view problem, std::string_view what) {
  std::string message = "velto-check: ";
  message.append(problem).append(what).append("\n").append(usage).append("\n");
  showErrorMessage(message);
  exitProcess(trouble);
}

void fileTrouble(std::string_view path, std::string_view reason) {
  std::string message = "velto-check: ";
  message.append(path).append(": ").append(reason).append("\n");
  showErrorMessage(message);
}

// Checks one FILE argument; a file that cannot be read is reported on
// standard error and makes the status 2.
Status checkArgument(const std::string& argument, ColumnUnit columns) {
  try {
    if (argument == "-") {
      ScriptFile file(ScriptFile::standardInput, ScriptFile::largeBufferSize);
      return checkScript(file, standardInputName, columns) == 0 ? clean : faulty;
    }
    // velto's own test, so that a directory is no file here either.
    if (!fileExists(argument)) {
      fileTrouble(argument, "file not found");
      return trouble;
    }
    ScriptFile file(argument, ScriptFile::largeBufferSize);
    return checkScript(file, argument, columns) == 0 ? clean : faulty;
  } catch (const Failure& failure) {
    fileTrouble(argument == "-" ? standardInputName : std::string_view(argument), reportedFailure(failure));
    return trouble;
  }
}

int runChecker() {
  const std::int64_t count = paramCount();
  // The options, up to a "--": the first of --help and --version decides
  // before any file is read, --utf16-columns holds for every file, and every
  // other argument that begins with "-" (but "-" itself) is a usage error.
  std::int64_t doubleDash = count + 1;
  ColumnUnit columns = ColumnUnit::byte;
  std::int64_t options = 0;
  const auto isColumnOption = [&doubleDash](std::int64_t index, const std::string& argument) {
    return index < doubleDash && argument == "--utf16-columns";
  };
  for (std::int64_t index = 1; index <= count; ++index) {
    const std::string argument = paramStr(index);
    if (argument == "--") {
      doubleDash = index;
      break;
    }
    if (isColumnOption(index, argument)) {
      columns = ColumnUnit::utf16;
      ++options;
      continue;
    }
    if (argument == "--help") {
      echo({usage, "\n", help});
      return clean;
    }
    if (argument == "--version") {
      echo({"velto-check " VELTO_VERSION});
      return clean;
    }
    if (argument.size() > 1 && argument.front() == '-') usageError("unknown option: ", argument);
  }
  // (A process started with no arguments at all, not even its name, has a
  // count of -1: it names no file either.)
  if (count - (doubleDash <= count ? 1 : 0) - options <= 0) usageError("no FILE given", "");

  int status = clean;
  for (std::int64_t index = 1; index <= count; ++index) {
    const std::string argument = paramStr(index);
    if (index == doubleDash || isColumnOption(index, argument)) continue;
    status = std::max(status, static_cast<int>(checkArgument(argument, columns)));
  }
  return status;
}

}  // namespace
}  // namespace velto

int main(int argc, char** argv) {
  velto::startUp(argc, argv);
  int status = velto::trouble;
  try {
    status = velto::runChecker();
  } catch (const std::bad_alloc&) {
    velto::outOfMemory();
  } catch (const std::length_error&) {
    velto::outOfMemory();
  }
  velto::exitProcess(status);
}
