// The failure for an integer numeral outside the signed 64-bit range.
#pragma once

namespace velto {

// Raises "ValueError" "Parsed integer outside of valid range" (routine
// "integerOutOfRangeError"). Allocates the failure's message. Cold and out of
// line, away from the scanner's loop.
[[noreturn, gnu::cold, gnu::noinline]] void integerOutOfRangeError();

}  // namespace velto
