// How a statement that cannot run ends the run.
#pragma once

#include <string_view>

namespace velto {

// Ends the run with `prefix` followed by `quoted` (a piece of the script
// line) and a line feed on standard error, status 1, through quit.
//
// It is defined alone in its own source file on purpose: an in-process
// harness (the fuzz targets) links its own definition, which observes the
// error instead of ending the process, and the library's is then not pulled in.
[[noreturn]] void statementError(std::string_view prefix, std::string_view quoted = {});

}  // namespace velto
