// Reading one float numeral, or one of the words nan and inf, from the start of a text.
#pragma once

#include <cstddef>
#include <string_view>

namespace velto {

struct FloatScan {
  // Characters of the text that form the numeral; 0 when none starts it.
  std::size_t used{0};
  double value{0};
};

// Reads a sign, then a word or a decimal numeral, and converts it. Stops at
// the first character that cannot continue the numeral, so `used` equals the
// text's length exactly when the whole text is one numeral. Magnitudes beyond
// a double give infinity or zero. Never throws and never allocates: even
// mantissas too long for the fixed conversion text are converted in a fixed
// area of their own.
FloatScan scanFloat(std::string_view text) noexcept;

}  // namespace velto
