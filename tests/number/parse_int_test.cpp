// parseInt on the accepted and rejected integer texts, and the range failure
// that the scanner raises while it reads the digits.
#include "number/parse_int.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "support/expect_raises.hpp"

namespace velto {
namespace {

// Runs parseInt over three tables that together draw the line between a value, a range failure and
// a syntax failure. Accepted texts are compared by value, while the two failing groups must each
// raise a ValueError with its own message and last argument. Many texts come in pairs one step
// apart, so that moving a limit by one breaks a row.
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
// Its magnitude is one more than that of largest, so a final 8 after 922337203685477580 fits only
// behind a minus sign.
constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();

// Underscores may follow a digit, doubled or trailing, and leading zeros never count towards the
// range: a hundred of them before a 1 still give 1.
TEST(ParseInt, AcceptsSignedRunsOfDigitsAndUnderscores) {
  struct Case {
    std::string text;
    std::int64_t want;
  };
  const Case cases[] = {
      {"123", 123},
      {"+7", 7},
      {"-0", 0},
      {"+0", 0},
      {"007", 7},
      {"1_000_000", 1000000},
      {"1_", 1},
      {"1__2", 12},
      {"-4_2__", -42},
      {std::string(100, '0') + "1", 1},
      {"-" + std::string(100, '0') + "1", -1},
      {"9223372036854775807", largest},
      {"+9_223_372_036_854_775_807", largest},
      {"-9223372036854775808", smallest},
      {"-9223372036854775807", smallest + 1},
      {"922337203685477580", 922337203685477580},
      {"-922337203685477580_8", smallest},  // the last digit decides at the edge
      {"922337203685477580_7", largest},
      {"92233720368_54775807", largest},
      {"-92233720368_54775808", smallest},
      // Eight digits left at a block boundary, but too close to the edge to take at once.
      {"0000092233720368" "54775807", largest},
      {"-0000092233720368" "54775808", smallest},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters because two texts hold a hundred zeros.
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(parseInt(c.text), c.want);
  }
}

// Twenty nines pass the limit at the nineteenth digit, so a following "x" is never reached and the
// range failure wins.
TEST(ParseInt, RaisesTheRangeFailureBeforeLookingAtTheRest) {
  for (const std::string& text : {
           std::string("9223372036854775808"), std::string("+9223372036854775808"),
           std::string("-9223372036854775809"), std::string("9_223_372_036_854_775_808"),
           std::string(20, '9'), std::string(20, '9') + "x", std::string(20, '9') + " 1", "-" + std::string(20, '9') + ".5",
           std::string("9223372036854775808e"), "1" + std::string(100, '0'), std::string(50, '0') + "9223372036854775808",
           std::string("92233720368_99999999"), std::string("-92233720368_54775809"),
           std::string("0000092233720368" "99999999"), std::string("-0000092233720368" "54775809"),
       }) {
    SCOPED_TRACE(text);
    EXPECT_RAISES(parseInt(text), "ValueError", "Parsed integer outside of valid range", "integerOutOfRangeError");
  }
}

// 9223372036854775807x belongs here because its digits still fit, which lets the scan reach the
// "x".
TEST(ParseInt, RejectsEverythingElseWithTheWholeText) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of "1\0" at two; a plain literal would end at the null and read
  // as a valid 1. The characters '/' and ':' are the direct neighbours of '0' and '9' in ASCII.
  for (const std::string_view text : {
           ""sv, "+"sv, "-"sv, "_1"sv, "+_1"sv, "-_1"sv, "1e5"sv, "1.0"sv, "1."sv, ".1"sv, "0x10"sv, "inf"sv,
           "nan"sv, "1 2"sv, " 1"sv, "1 "sv, "--1"sv, "+-1"sv, "1-"sv, "12a"sv, "1\0"sv, "9223372036854775807x"sv,
           "-9223372036854775808_x"sv, "1234567:"sv, "1234567/"sv, "12345678:"sv,
       }) {
    SCOPED_TRACE("text: \"" + std::string(text) + "\"");
    EXPECT_RAISES(parseInt(text), "ValueError", "invalid integer: " + std::string(text), "parseInt");
  }
}

}  // namespace
}  // namespace velto
