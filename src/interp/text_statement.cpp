// Splitting and checking a text line, then handing it to the renderer.
#include "interp/text_statement.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bytes.hpp"
#include "interp/parse_file.hpp"
#include "interp/statement_error.hpp"
#include "interp/whitespace.hpp"
#include "render/text_renderer.hpp"

namespace velto {
namespace {

constexpr std::string_view textOpen = "text(";

// What the plain form asks after the name, given the first comma after
// "text(": one space, then the content in double quotes up to the ")" that
// ends the line. The content, or nothing.
std::optional<std::string_view> plainContent(std::string_view line, const char* comma) {
  const char* closing = line.data() + line.size() - 1;
  // The opening quote, at comma + 2, must come before the closing one.
  if (*closing != ')' || closing[-1] != '"' || closing - comma <= 3 || comma[1] != ' ' || comma[2] != '"') {
    return std::nullopt;
  }
  const char* content = comma + 3;
  return std::string_view(content, static_cast<std::size_t>(closing - 1 - content));
}

// The bytes of `word` equal to `byte`, as their top bits. The lowest bit set
// marks the first such byte exactly; a borrow can mark only bytes above it.
constexpr std::uint64_t bytesEqualTo(std::uint64_t word, char byte) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  const std::uint64_t differences = word ^ (ones * static_cast<unsigned char>(byte));
  return (differences - ones) & ~differences & (ones << 7);
}

}  // namespace

TextParts splitTextLine(std::string_view line) {
  // The classification guarantees "text(" and ")" around the inner text, so
  // the pieces are cut from pointers, without substr's range checks.
  const std::string_view inner(line.data() + textOpen.size(), line.size() - textOpen.size() - 1);
  const std::size_t comma = inner.find(',');
  if (comma == std::string_view::npos) statementError("Invalid text() syntax: missing comma", {}, textOpen.size());

  const std::string_view name = trim({inner.data(), comma});
  const std::string_view quoted = trim({inner.data() + comma + 1, inner.size() - comma - 1});
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
    statementError("Invalid text content syntax: ", quoted, offsetIn(line, quoted));
  }
  return {name, {quoted.data() + 1, quoted.size() - 2}};
}

std::optional<TextParts> splitPlainTextLine(std::string_view line) {
  // text(N, "") is the shortest such line: the bounds below rest on it.
  constexpr std::size_t shortest = textOpen.size() + 6;
  if (line.size() < shortest || !beginsWith(line, textOpen)) return std::nullopt;
  const char* inner = line.data() + textOpen.size();
  const void* found = std::memchr(inner, ',', line.size() - textOpen.size() - 1);
  if (found == nullptr) return std::nullopt;
  const char* comma = static_cast<const char*>(found);
  if (comma == inner || isWhitespace(*inner) || isWhitespace(comma[-1])) return std::nullopt;
  const std::optional<std::string_view> content = plainContent(line, comma);
  if (!content) return std::nullopt;
  return TextParts{{inner, static_cast<std::size_t>(comma - inner)}, *content};
}

std::optional<RecentTextNames::Match> RecentTextNames::match(std::string_view line) const {
  // The name is read as one word of the 8 bytes after "text(".
  if (line.size() < textOpen.size() + sizeof(std::uint64_t) || !beginsWith(line, textOpen)) return std::nullopt;
  const char* inner = line.data() + textOpen.size();
  const std::uint64_t word = load64(inner);
  const std::uint64_t commas = bytesEqualTo(word, ',');
  if (commas == 0) return std::nullopt;
  const auto size = static_cast<std::size_t>(std::countr_zero(commas)) / 8;
  const std::uint64_t bytes = word & ((std::uint64_t{1} << (8 * size)) - 1);
  const Slot& slot = slots_[slotOf(bytes)];
  if (slot.record == nullptr || slot.bytes != bytes || slot.size != size) return std::nullopt;
  const std::optional<std::string_view> content = plainContent(line, inner + size);
  if (!content) return std::nullopt;
  return Match{slot.record, *content};
}

void RecentTextNames::remember(std::string_view name, const Rin* record) {
  if (name.empty() || name.size() > longestName) return;
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, name.data(), name.size());
  slots_[slotOf(bytes)] = {bytes, name.size(), record};
}

const Rin& lookUpTextName(const VarTable& vars, std::string_view line, std::string_view name) {
  // One search answers both whether the name is there and what it holds.
  const Rin* record = vars.find(name);
  if (record == nullptr) statementError("Undefined variable: ", name, offsetIn(line, name));
  return *record;
}

void textStatement(const VarTable& vars, std::string_view line) {
  const TextParts parts = splitTextLine(line);
  text(lookUpTextName(vars, line, parts.name), parts.content);
}

}  // namespace velto
