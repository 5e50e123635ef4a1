// The text statement: text(name, "content").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "values/rin.hpp"
#include "values/var_table.hpp"

namespace velto {

// A text line runs in phases, each with its own failures, in this order:
// splitTextLine (statement errors), lookUpTextName (statement error), the
// renderer's checkRenderable (raised failure) and the rendering itself.
// Nothing is written before the last one; a checker runs all but it.

// The name and the content of a text line whose shape is right, views into
// the line.
struct TextParts {
  std::string_view name;
  std::string_view content;
};

// Cuts a trimmed line that begins with "text(" and ends with ")" at its
// first comma. Throws the StatementError "Invalid text() syntax: missing
// comma" (offset 5, where the text between the parentheses begins) without
// one, then "Invalid text content syntax: " + the quoted content, at its
// offset, when that is not in double quotes.
TextParts splitTextLine(std::string_view line);

// The same parts for a line in the form nearly every script writes it, found
// with a handful of byte tests instead of trimming and splitting: an untrimmed
// line that is "text(", the name right up to the first comma (neither end of
// it whitespace), a comma, one space, the content in double quotes and ")".
// Nothing for every other line, which splitTextLine then judges; for every
// line accepted, the line trims and classifies as a text line and
// splitTextLine gives the same parts. Never throws.
std::optional<TextParts> splitPlainTextLine(std::string_view line);

// The records of the names that recent plain text lines used. A line whose
// name is among them runs with one word load and one compare instead of the
// search for its comma, the hash and the table probe. A name keeps its
// record's place for the whole run (the table never moves or drops an
// entry, and a let changes the record where it lies), so what is remembered
// never goes stale. Names of up to 7 bytes are kept, each in the slot its
// bytes pick; a name that lands on a taken slot takes it over.
class RecentTextNames {
 public:
  static constexpr std::size_t longestName = 7;

  struct Match {
    const Rin* record;
    std::string_view content;
  };

  // The record and the content of `line` when it is a plain text line whose
  // name is remembered and that has 8 bytes or more after "text(": then
  // splitPlainTextLine gives that name and this content. Nothing otherwise.
  std::optional<Match> match(std::string_view line) const;

  // Remembers the record stored under `name`, the name of a plain text line.
  // Longer names are not kept.
  void remember(std::string_view name, const Rin* record);

 private:
  struct Slot {
    std::uint64_t bytes{0};  // the name's bytes, the first one lowest
    std::size_t size{0};
    const Rin* record{nullptr};
  };
  static constexpr int slotBits = 4;
  // The top bits of the bytes times 2^64 divided by the golden ratio, which
  // spreads names that differ in any byte.
  static std::size_t slotOf(std::uint64_t bytes) {
    return static_cast<std::size_t>((bytes * 0x9e3779b97f4a7c15) >> (64 - slotBits));
  }
  std::array<Slot, std::size_t{1} << slotBits> slots_{};
};

// Calls `use(record, content)` for a plain text line whose name is defined,
// found the short way: the recent names, else the plain split and the table,
// the name then remembered; returns what `use` returns, and false for every
// other line, which the general path then judges (and gives the same parts).
// A template, so that velto's line loop keeps the write's system call in
// itself. (Returning the record and content instead, for the caller to use,
// cost velto's render workload 1.04x-1.06x under three code layouts.)
template <typename Use>
inline bool usePlainTextLine(const VarTable& vars, RecentTextNames& recent, std::string_view line, Use use) {
  if (const std::optional<RecentTextNames::Match> known = recent.match(line)) {
    return use(*known->record, known->content);
  }
  const std::optional<TextParts> parts = splitPlainTextLine(line);
  if (!parts) return false;
  const Rin* record = vars.find(parts->name);
  if (record == nullptr) return false;
  recent.remember(parts->name, record);
  return use(*record, parts->content);
}

// The record stored under `name` (a view into `line`). Throws the
// StatementError "Undefined variable: " + name, at the name's offset, when
// there is none.
const Rin& lookUpTextName(const VarTable& vars, std::string_view line, std::string_view name);

// Runs one trimmed line that begins with "text(" and ends with ")": checks
// the comma and the quotes, looks the name up and renders the content with
// its record. Every check comes before anything is written.
void textStatement(const VarTable& vars, std::string_view line);

}  // namespace velto
