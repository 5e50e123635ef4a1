// The look-ahead: the table memory of the name that the line after the next
// one will use, asked for while the two lines before it run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interp/script_file.hpp"
#include "values/var_table.hpp"

namespace velto {

// How far the look-ahead searches the line for the end of its name: enough
// for every name worth the trouble.
inline constexpr std::size_t lookAheadBytes = 96;

// Called once for each line a loop takes from `script`, before running it:
// starts loading the table memory of the name that the line after the next
// one would store or look up, if it is a let or a text line, so that it
// arrives while the two lines before run, once the table has outgrown the
// caches. It changes nothing in the table, hands out no line and cannot
// fail.
class LookAhead {
 public:
  void operator()(const VarTable& vars, ScriptFile& script);

 private:
  // The hash of the next line's name, whose slot was asked for a line ago,
  // if its entry is worth asking for now: a text line's, or a let line's
  // while let lines redefine names.
  std::optional<std::uint64_t> nextEntry_;
};

// The guess behind it, from the first bytes of `upcoming` only: the name of
// the let line it seems to begin with (between "let " and the first "=",
// trimmed), or of the text line (between "text(" and the first comma, as a
// plain text line has it). Blank lines before it are skipped, and the "=" or
// the comma may lie on a later line; a wrong guess costs a useless prefetch,
// nothing more.
struct UpcomingName {
  std::string_view name;
  bool text{false};  // whether a text line uses it, rather than a let line
};
std::optional<UpcomingName> upcomingName(std::string_view upcoming);

}  // namespace velto
