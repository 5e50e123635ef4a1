// Checking a script without running it: every line goes through the
// statements' own phases, nothing is rendered, and a faulty line is reported
// instead of ending the run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "interp/script_file.hpp"
#include "values/var_table.hpp"

namespace velto {

// What is wrong with one line: what velto would print for it, and the
// 0-based byte offset, within the trimmed line, of the piece at fault.
struct LineFault {
  std::string message;
  std::size_t offset{0};
};

// A raised failure as the last line of velto's unhandled-failure report
// shows it, without "Error: unhandled exception: " and the line feed: the
// message (when the report has room for it), " [", the kind and "]".
std::string reportedFailure(const Failure& failure);

// Runs the checks of one trimmed line against the table and changes the
// table as velto would. A faulty let line that has its "=" still declares
// its name, with a record that no later line can fail on. Allocates only for
// a fault (and for what the table stores).
std::optional<LineFault> checkLine(VarTable& vars, std::string_view trimmed);

// What a reported COLUMN counts: bytes, as Vim and most tools count them, or
// UTF-16 units, as VS Code does. With the second LINE is VS Code's as well,
// which also ends a line at a carriage return that no line feed follows.
enum class ColumnUnit { byte, utf16 };

// Checks every line of `file` with a table of its own and writes one line
// "shownPath:LINE:COLUMN: MESSAGE" through echo for every faulty line, in
// line order. Returns the number of faulty lines. A read error raises its
// "IOError" after the lines before it have been reported.
std::size_t checkScript(ScriptFile& file, std::string_view shownPath, ColumnUnit columns = ColumnUnit::byte);

}  // namespace velto
