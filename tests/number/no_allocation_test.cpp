// Successful conversions obtain no memory, on every path: fast paths, the
// general path up to the longest mantissa its fixed text holds, the long
// numeral route, the out-of-range rule, the words and the integers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "number/number.hpp"
#include "support/allocation_counter.hpp"

namespace velto {
namespace {

TEST(NumberConversion, ObtainsNoMemoryWhenItSucceeds) {
  const std::vector<std::string> floats = {
      "60", "-0.25", "1e23", "0.30000000000000004", "2.2250738585072014e-308", "1_000.000_1e-5",
      "-" + std::string(493, '7') + "e-400",          // the longest mantissa the conversion text takes
      "3." + std::string(1200, '1') + "e-1100",      // the long-numeral route
      "1." + std::string(1000, '0'), "1e1000", "-1e-1000", "-inf", "NaN", ".",
  };
  const std::vector<std::string> integers = {"0", "-9223372036854775808", "1_000_000", std::string(100, '0') + "7"};
  for (const std::string& text : floats) {
    SCOPED_TRACE(text.substr(0, 40));
    const test_support::AllocationCounter counter;
    const double value = parseFloat(text);
    EXPECT_EQ(counter.count(), 0u) << value;
  }
  for (const std::string& text : integers) {
    SCOPED_TRACE(text.substr(0, 40));
    const test_support::AllocationCounter counter;
    const std::int64_t value = parseInt(text);
    EXPECT_EQ(counter.count(), 0u) << value;
  }
}

}  // namespace
}  // namespace velto
