// The renderer behind the text statement.
#include "render/text_renderer.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "base/exit_path.hpp"
#include "base/failure.hpp"
#include "base/output.hpp"

namespace velto {
namespace {

constexpr double lineSpacingUnit = 30.0;
// 2^63: the first quotient whose count would not fit a signed 64-bit integer.
constexpr double emptyLineLimit = 9223372036854775808.0;

[[noreturn, gnu::cold, gnu::noinline]] void raiseDepthOutOfRange(std::int64_t depth) {
  raiseFailure("RangeDefect",
               "value out of range: " + std::to_string(depth) + " notin 0 .. " + std::to_string(maxDepth),
               "sysFatal");
}

// Indentations of up to this many bytes (depth 2048) are views of one
// constant run of spaces; only deeper ones are built in memory.
constexpr std::size_t sharedIndentationSize = 4096;
constexpr std::array<char, sharedIndentationSize> spaces = [] {
  std::array<char, sharedIndentationSize> run{};
  run.fill(' ');
  return run;
}();

// Sizes beyond what a string can ever hold are memory exhaustion too, not a
// length error; a refused allocation itself ends the run in operator new.
void checkStringSize(std::size_t size) {
  if (size > std::string().max_size()) outOfMemory();
}

}  // namespace

std::string_view chooseMarker(double emphasis) {
  if (emphasis >= 1.0) return "\u2728 ";
  if (emphasis >= 0.7) return "** ";
  if (emphasis >= 0.4) return "\u2022 ";
  return "- ";
}

std::int64_t emptyLineCount(double spacing) {
  // Below 30 (and for NaN) the rounded quotient is below 1 as well, since
  // rounding is monotonic and the largest double below 30, divided by 30,
  // rounds to a double below 1: most records skip the division.
  if (!(spacing >= lineSpacingUnit)) return 0;
  const double quotient = spacing / lineSpacingUnit;
  if (quotient >= 1.0 && quotient < emptyLineLimit) return static_cast<std::int64_t>(quotient);
  return 0;
}

namespace {

// A depth beyond the shared run of spaces builds its indentation, before
// the first empty line is written, so that one which does not fit in memory
// ends the run with none of them out. Cold and out of line: it is rare, and
// the string it owns would otherwise weigh on every call.
[[gnu::cold, gnu::noinline]] void textDeep(std::size_t indentationSize, std::string_view marker, double spacing,
                                           std::string_view content) {
  checkStringSize(indentationSize);
  const std::string indentation(indentationSize, ' ');
  echoAfterEmptyLines(emptyLineCount(spacing), {indentation, marker, content});
}

}  // namespace

void checkRenderable(Rin record) {
  if (record.depth < 0 || record.depth > maxDepth) raiseDepthOutOfRange(record.depth);
}

void text(Rin record, std::string_view content) {
  const std::string_view marker = chooseMarker(record.emphasis);
  checkRenderable(record);
  const auto indentationSize = 2 * static_cast<std::size_t>(record.depth);
  if (indentationSize > spaces.size()) return textDeep(indentationSize, marker, record.spacing, content);
  // The empty lines, then the line: echo composes indentation, marker and
  // content with the line feed and writes them at once (a line too long for
  // its buffer goes out in one gathering write, uncopied).
  echoAfterEmptyLines(emptyLineCount(record.spacing), {{spaces.data(), indentationSize}, marker, content});
}

}  // namespace velto
