// Raising the integer range failure, kept out of line and away from the scanner's loop.
#include "number/integer_range_error.hpp"

#include "base/failure.hpp"

namespace velto {

void integerOutOfRangeError() {
  raiseFailure("ValueError", "Parsed integer outside of valid range", "integerOutOfRangeError");
}

}  // namespace velto
