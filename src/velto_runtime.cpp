// velto: runs one script file. The entry point and the top level, which wire
// the command line to the interpreter and turn every ending into a status.
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "base/output.hpp"
#include "front/command_line.hpp"
#include "front/file_status.hpp"
#include "front/report.hpp"
#include "front/startup.hpp"
#include "interp/parse_file.hpp"
#include "interp/statement_error.hpp"
#include "values/var_table.hpp"

namespace velto {
namespace {

// The script path exactly as argument 1 gave it.
std::string script;

// The one table of the run; empty before the top level starts. Everything
// below the top level is handed it.
VarTable vars;

// A command line with no element at all has no program name to show.
std::string programName() { return paramCount() >= 0 ? paramStr(0) : std::string("velto"); }

void runTopLevel() {
  if (paramCount() != 1) {
    echo({"Usage: ", programName(), " script.vlq"});
    exitProcess(1);
  }
  script = paramStr(1);
  if (!fileExists(script)) {
    echo({"Error: file not found: ", script});
    exitProcess(1);
  }
  parseFile(vars, script);
  std::string().swap(script);
  vars.release();
}

}  // namespace
}  // namespace velto

int main(int argc, char** argv) {
  velto::startUp(argc, argv);
  int status = 0;
  std::optional<std::string> statementError;
  try {
    velto::runTopLevel();
  } catch (velto::StatementError& error) {
    // Ended below, once the exception is gone, like a failure.
    statementError = std::move(error.message);
  } catch (const velto::Failure& failure) {
    // Reported here, ended below: the failure is freed before the exit path runs.
    velto::reportUnhandledError(failure);
    status = 1;
  } catch (const std::bad_alloc&) {
    // Allocations that bypass the new handler (none are expected) end the same way.
    velto::outOfMemory();
  } catch (const std::length_error&) {
    velto::outOfMemory();
  }
  if (statementError) velto::quit(*statementError, 1);
  velto::exitProcess(status);
}
