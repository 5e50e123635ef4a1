// Rendering one record and one content: empty lines, then the indented,
// marked line.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/output.hpp"
#include "values/rin.hpp"

namespace velto {

// The bullet marker for an emphasis: thresholds 1.0, 0.7 and 0.4, tested in
// that order with >=; NaN and everything below 0.4 get "- ". None is longer
// than four bytes, so each comes as a short piece.
ShortPiece chooseMarker(double emphasis);

// The number of empty lines before the line: spacing / 30 truncated when the
// quotient q satisfies 1 <= q < 2^63, else none (NaN, infinities, negatives).
std::int64_t emptyLineCount(double spacing);

// The largest depth whose indentation (2 x depth bytes) has a size in the
// signed 64-bit range.
inline constexpr std::int64_t maxDepth = 4611686018427387903;  // 2^62 - 1

// The checks text makes before it writes anything: a depth outside
// 0 .. maxDepth raises "RangeDefect". (What only writing can find, an
// indentation that does not fit in memory, is not among them.)
void checkRenderable(Rin record);
// Whether checkRenderable lets the record through.
inline bool renderable(Rin record) { return record.depth >= 0 && record.depth <= maxDepth; }

// Writes the empty lines and the line through echo, each flushed at once.
// Runs checkRenderable first; an indentation that does not fit in memory
// ends the run with "out of memory", also before anything of the call is
// written.
void text(Rin record, std::string_view content);

}  // namespace velto
