// Raising the integer range failure.
#include "number/integer_range_error.hpp"

#include "base/failure.hpp"

namespace velto {

void integerOutOfRangeError() {
  raiseFailure("ValueError", "Parsed integer outside of valid range", "integerOutOfRangeError");
}

}  // namespace velto
