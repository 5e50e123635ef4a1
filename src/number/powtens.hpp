// The exact powers of ten that the fast paths of the float conversion multiply by.
#pragma once

#include <array>

namespace velto {

// 10^0 .. 10^22. 5^22 < 2^53 while 5^23 is not, so 10^22 = 5^22 * 2^22 is the
// largest power of ten that a double holds exactly; every entry below is exact,
// which is what lets the fast paths round only once.
constexpr std::array<double, 23> powtens = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

}  // namespace velto
