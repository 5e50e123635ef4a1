// The let statement: name = rin(spacing, emphasis, depth).
#pragma once

#include <string_view>

namespace velto {

// Runs one trimmed line that begins with "let ": checks its shape, converts
// the three arguments in order and stores the record under the name. Shape
// faults are statement errors; conversion failures are raised. A failing
// line stores nothing.
void letStatement(std::string_view line);

// Starts loading the table memory of the name that a let line at the start
// of `upcoming` would store, so that it arrives while the line before runs.
// A guess from the first bytes only: it changes nothing and cannot fail.
void prefetchLetName(std::string_view upcoming);

}  // namespace velto
