// The renderer behind the text statement.
#include "render/text_renderer.hpp"

#include <array>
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

// A marker's bytes as a short piece, made while compiling.
consteval ShortPiece shortPiece(std::string_view bytes) {
  ShortPiece piece;
  if (bytes.size() > piece.bytes.size()) throw "longer than a short piece";
  for (std::size_t i = 0; i < bytes.size(); ++i) piece.bytes[i] = bytes[i];
  piece.size = bytes.size();
  return piece;
}

// The markers by the number of thresholds an emphasis meets.
constexpr std::array<ShortPiece, 4> markers{shortPiece("- "), shortPiece("\u2022 "), shortPiece("** "),
                                            shortPiece("\u2728 ")};

}  // namespace

ShortPiece chooseMarker(double emphasis) {
  // Counted rather than branched on, so that no branch waits on the record
  // (the figures are beside echoIndented).
  const int met = int{emphasis >= 0.4} + int{emphasis >= 0.7} + int{emphasis >= 1.0};
  return markers[static_cast<std::size_t>(met)];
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
  if (!renderable(record)) raiseDepthOutOfRange(record.depth);
}

void text(Rin record, std::string_view content) {
  const ShortPiece marker = chooseMarker(record.emphasis);
  checkRenderable(record);
  // The empty lines, then the line: echo writes the indentation, marker and
  // content with the line feed at once.
  echoIndented(emptyLineCount(record.spacing), 2 * static_cast<std::size_t>(record.depth), marker, content);
}

}  // namespace velto
