// The script language's numerals: whole-text conversion to double and int64.
#pragma once

#include <cstdint>
#include <string_view>

namespace velto {

// The correctly rounded double of the whole text, which must be one float
// numeral (digits with underscores, an optional point and exponent, or the
// words nan/inf). Raises "ValueError" "invalid float: " + text (routine
// "parseFloat") otherwise. Allocates only to build that failure.
double parseFloat(std::string_view text);

// The signed 64-bit value of the whole text, which must be one integer
// numeral. Raises "ValueError" "invalid integer: " + text (routine
// "parseInt"), or "Parsed integer outside of valid range" (routine
// "integerOutOfRangeError") as soon as the digits leave the range, even
// when the text would be rejected later.
std::int64_t parseInt(std::string_view text);

}  // namespace velto
