// Whole-text conversion of an integer numeral.
#pragma once

#include <cstdint>
#include <string_view>

namespace velto {

// The signed 64-bit value of the whole text, which must be one integer
// numeral. Raises "ValueError" "invalid integer: " + text (routine
// "parseInt"), or "Parsed integer outside of valid range" (routine
// "integerOutOfRangeError") as soon as the digits leave the range, even
// when the text would be rejected later. Allocates only to build a failure.
std::int64_t parseInt(std::string_view text);

}  // namespace velto
