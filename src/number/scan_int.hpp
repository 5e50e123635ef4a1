// Reading one integer numeral from the start of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velto {

struct IntScan {
  // Characters of the text that form the numeral; 0 when none starts it.
  std::size_t used{0};
  std::int64_t value{0};
};

// Reads an optional sign, a digit, then digits and underscores. Raises the
// range failure (integerOutOfRangeError) as soon as the digits read leave the
// signed 64-bit range, whatever follows them. Allocates only for that failure.
IntScan rawParseInt(std::string_view text);

}  // namespace velto
