// The correctly rounding conversion of a plain decimal text to a double.
#pragma once

#include <string_view>

namespace velto {

// `text` is [+|-]digits E (+|-) digits, with at least one mantissa digit and
// at least one exponent digit whose value fits an int. Returns the double
// nearest to its exact value, ties to even; infinity or zero, with the sign,
// beyond the range of a double. Independent of the locale and of the
// platform's strtod. Never throws or allocates.
double generalConversion(std::string_view text) noexcept;

}  // namespace velto
