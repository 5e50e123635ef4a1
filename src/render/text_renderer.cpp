// The renderer behind the text statement.
#include "render/text_renderer.hpp"

#include <cstddef>
#include <string>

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

void checkRenderable(Rin record) {
  if (record.depth < 0 || record.depth > maxDepth) raiseDepthOutOfRange(record.depth);
}

void text(Rin record, std::string_view content) {
  const std::string_view marker = chooseMarker(record.emphasis);
  checkRenderable(record);
  // The empty lines, then the line: echo writes the indentation, marker and
  // content with the line feed at once.
  echoIndented(emptyLineCount(record.spacing), 2 * static_cast<std::size_t>(record.depth), {marker, content});
}

}  // namespace velto
