// Whole-text conversion of a float numeral.
#pragma once

#include <string_view>

namespace velto {

// The correctly rounded double of the whole text, which must be one float
// numeral (digits with underscores, an optional point and exponent, or the
// words nan/inf). Raises "ValueError" "invalid float: " + text (routine
// "parseFloat") otherwise. Allocates only to build that failure.
double parseFloat(std::string_view text);

}  // namespace velto
