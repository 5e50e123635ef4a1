// The look-ahead: the table memory of the name that the line after the next
// one will use, asked for while the two lines before it run.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "interp/script_file.hpp"
#include "values/var_table.hpp"

namespace velto {

// How far the look-ahead searches the line for the end of its name: enough
// for every name worth the trouble.
inline constexpr std::size_t lookAheadBytes = 96;

// Starts loading the table memory of the name that the line after the next
// one of `script` would store or look up, if it is a let or a text line, so
// that it arrives while the two lines before run, once the table has
// outgrown the caches. It changes nothing in the table, hands out no line
// and cannot fail.
void prefetchUpcomingName(const VarTable& vars, ScriptFile& script);

// The guess behind it, from the first bytes of `upcoming` only: the name of
// the let line it seems to begin with (between "let " and the first "=",
// trimmed), or of the text line (between "text(" and the first comma, as a
// plain text line has it). Blank lines before it are skipped, and the "=" or
// the comma may lie on a later line; a wrong guess costs a useless prefetch,
// nothing more.
std::optional<std::string_view> upcomingName(std::string_view upcoming);

}  // namespace velto
