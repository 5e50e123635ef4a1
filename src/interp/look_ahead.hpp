// The look-ahead: the table memory of the name that the line after the next
// one will use, asked for while the two lines before it run, and the head of
// that line if it is a let line, kept for its statement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interp/let_statement.hpp"
#include "interp/script_file.hpp"
#include "values/var_table.hpp"

namespace velto {

// How far the look-ahead searches the line for the end of its name: enough
// for every name worth the trouble.
inline constexpr std::size_t lookAheadBytes = 96;

// The look-ahead's guess, from the first bytes of `upcoming` only: the name
// of the let line it seems to begin with (between "let " and the first "=",
// trimmed), or of the text line (between "text(" and the first comma, as a
// plain text line has it). Blank lines before it are skipped, and the "=" or
// the comma may lie on a later line; a wrong guess costs a useless prefetch,
// nothing more.
struct UpcomingName {
  std::string_view name;
  bool text{false};  // whether a text line uses it, rather than a let line
  const char* start{nullptr};  // the line's first byte that is not whitespace
  const char* end{nullptr};    // the "=" or the comma after the name
};
std::optional<UpcomingName> upcomingName(std::string_view upcoming);

// The heads of the let lines that the look-ahead read, kept for their
// statements two lines on, which then neither search for the "=" nor hash
// the name again. A head is handed on only to the line it was read from:
// the line that starts where it did, in the same fill of the reader's buffer
// (so in the same bytes), with the "=" it found inside the line. That "=" is
// then the line's first after "let ", and the name the bytes before it, as
// letEquals and letName would find them; a guess that read past its line
// is never handed on.
class LetHeadsAhead {
 public:
  // Called once for each line the look-ahead reads ahead for: forgets the
  // head read three lines before.
  void next();
  // Keeps the head of the let line just read ahead, its name hashed.
  void keep(const UpcomingName& let, std::uint64_t hash, const ScriptFile& script);
  // The head of `trimmed`, a let line just handed out, if it was read.
  std::optional<LetHead> of(std::string_view trimmed, const ScriptFile& script) const;

 private:
  struct Read {
    const char* start{nullptr};
    const char* equals{nullptr};
    VarTable::Key name;
    std::uint64_t fill{0};
  };
  // A line read ahead in one call runs after the next two calls.
  std::array<Read, 3> read_{};
  std::size_t call_{0};
};

// The look-ahead of one loop over a script's lines.
class LookAhead {
 public:
  // Called once for each line a loop takes from `script`, before running
  // it: starts loading the table memory of the name that the line after the
  // next one would store or look up, if it is a let or a text line, so that
  // it arrives while the two lines before run, once the table has outgrown
  // the caches, and keeps that line's head if it is a let line. It changes
  // nothing in the table, hands out no line and cannot fail.
  void operator()(const VarTable& vars, ScriptFile& script) {
    // A small table is in the core's cache anyway.
    if (vars.outgrewCaches()) readAhead(vars, script);
  }
  // The head of `trimmed`, a let line just handed out, if the look-ahead
  // read it (see LetHeadsAhead).
  std::optional<LetHead> letHead(std::string_view trimmed, const ScriptFile& script) const {
    return lets_.of(trimmed, script);
  }
  // Runs `trimmed`, a let line just handed out, as letStatement does, with
  // its head if the look-ahead read it.
  void runLet(VarTable& vars, std::string_view trimmed, const ScriptFile& script) const;

 private:
  void readAhead(const VarTable& vars, ScriptFile& script);

  // The hash of the next line's name, whose slot was asked for a line ago,
  // if its entry is worth asking for now: a text line's, or a let line's
  // while let lines redefine names.
  std::optional<std::uint64_t> nextEntry_;
  LetHeadsAhead lets_;
};

}  // namespace velto
