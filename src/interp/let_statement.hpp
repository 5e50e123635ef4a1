// The let statement: name = rin(spacing, emphasis, depth).
#pragma once

#include <optional>
#include <string_view>

namespace velto {

// Runs one trimmed line that begins with "let ": checks its shape, converts
// the three arguments in order and stores the record under the name. Shape
// faults are statement errors; conversion failures are raised. A failing
// line stores nothing.
void letStatement(std::string_view line);

// Starts loading the table memory of the name that a let line at the start
// of `upcoming` would store, so that it arrives while the line before runs,
// once the table has outgrown the caches. It changes nothing and cannot fail.
void prefetchLetName(std::string_view upcoming);

// The guess behind it, from the first bytes of `upcoming` only: the name of
// the let line it seems to begin with. Blank lines before it are skipped,
// and the "=" may lie on a later line; a wrong guess costs a useless
// prefetch, nothing more.
std::optional<std::string_view> upcomingLetName(std::string_view upcoming);

}  // namespace velto
