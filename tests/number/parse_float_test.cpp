// parseFloat on the accepted and rejected texts of the float syntax, long
// numerals included, and the conversion text handed to the general conversion.
#include "number/parse_float.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/failure.hpp"
#include "number/conversion_text.hpp"
#include "number/general_conversion.hpp"
#include "support/expect_raises.hpp"

namespace velto {
namespace {

using std::uint64_t;

uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr uint64_t quietNaNBits = 0x7FF8000000000000;

struct Accepted {
  std::string text;
  double want;
};

void expectAccepted(const std::vector<Accepted>& cases) {
  for (const Accepted& c : cases) {
    SCOPED_TRACE("text: " + c.text.substr(0, 80) + (c.text.size() > 80 ? "... (" + std::to_string(c.text.size()) + " bytes)" : ""));
    EXPECT_EQ(bitsOf(parseFloat(c.text)), bitsOf(c.want)) << "got " << parseFloat(c.text) << ", want " << c.want;
  }
}

// The expected values are C++ literals: the compiler's conversion of the same
// digits is correctly rounded too.
TEST(ParseFloat, AcceptsTheNumeralForms) {
  expectAccepted({
      {"60", 60.0},
      {"0.8", 0.8},
      {"5.", 5.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"00012", 12.0},
      {"1_000.000_1", 1000.0001},
      {"1_", 1.0},
      {"1__000", 1000.0},
      {"2.5_e2", 250.0},
      {"1_e2", 100.0},
      {"1e5", 1e5},
      {"1E5", 1e5},
      {"1e+5", 1e5},
      {"1.e5", 1e5},
      {"1e5_", 1e5},
      {"1e0_0_5", 1e5},
      {"1e-5", 1e-5},
      {"+2.5", 2.5},
      {"-12_345.678_901_234_567e-5", -12345.678901234567e-5},
  });
}

TEST(ParseFloat, KeepsTheSignOfZero) {
  expectAccepted({
      {"0", 0.0},
      {"+0", 0.0},
      {"-0", -0.0},
      {"-0.0", -0.0},
      {"-0e-30", -0.0},
      {"-0e999", -0.0},        // general path: a zero mantissa keeps its sign
      {"-0e-999", -0.0},
      {"0e1000", 0.0},          // out-of-range rule: positive, whatever the sign
      {"-0e1000", 0.0},
      {"-0.0e-999", 0.0},       // E = -1000
      {"-" + std::string(600, '0') + "e5", -0.0},
  });
}

// The sign of the zero that a lone point gives is left open.
TEST(ParseFloat, ALonePointIsZero) {
  for (const std::string_view text : {".", "+.", "-.", ".e5", "-.E-3"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseFloat(text), 0.0);
  }
  EXPECT_EQ(bitsOf(parseFloat("-.e5000")), bitsOf(0.0));  // out-of-range rule
}

TEST(ParseFloat, ReadsTheWordsInAnyCase) {
  for (const std::string_view text : {"nan", "NaN", "-nan", "+NAN", "nAn"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(bitsOf(parseFloat(text)), quietNaNBits);
  }
  expectAccepted({{"inf", infinity}, {"INF", infinity}, {"+Inf", infinity}, {"iNf", infinity}, {"-inf", -infinity},
                  {"-INF", -infinity}});
}

TEST(ParseFloat, RoundsAtTheEdgesOfTheDoubleRange) {
  expectAccepted({
      {"1e1000", infinity},            // out-of-range rule
      {"-1e1000", -infinity},
      {"1e-1000", 0.0},
      {"-1e-1000", -0.0},
      {"1e99999999999999999999", infinity},
      {"1e-99999999999999999999", 0.0},
      {"1e18446744073709551616", infinity},  // 2^64: must not wrap to 0
      {"-1e-18446744073709551616", -0.0},
      {"0e18446744073709551616", 0.0},
      {"-1e-99999999999999999999", -0.0},
      {"1e999", infinity},             // general path, overflow
      {"-1e999", -infinity},
      {"1.7976931348623159e308", infinity},
      {"1.7976931348623158e308", DBL_MAX},
      {"1.7976931348623157e308", DBL_MAX},
      {"1e-999", 0.0},                 // general path, underflow
      {"-1e-999", -0.0},
      {"3e-324", std::bit_cast<double>(uint64_t{1})},
      {"2.5e-324", std::bit_cast<double>(uint64_t{1})},
      {"4.9406564584124654e-324", std::bit_cast<double>(uint64_t{1})},
      {"2e-324", 0.0},
      {"-2e-324", -0.0},
      {"2.4703282292062327e-324", 0.0},  // just below half the smallest subnormal
      {"2.4703282292062328e-324", std::bit_cast<double>(uint64_t{1})},
      {"2.2250738585072011e-308", std::bit_cast<double>(uint64_t{0x000FFFFFFFFFFFFF})},
      {"2.2250738585072014e-308", DBL_MIN},
      // Leading zeros must not make an underflow look like an overflow.
      {std::string(400, '0') + "1e-330", 0.0},
      {"-" + std::string(400, '0') + "1e-330", -0.0},
      {std::string(400, '0') + "1e400", infinity},
  });
}

TEST(ParseFloat, MatchesBothFastPathsAndTheGeneralPath) {
  expectAccepted({
      {"9007199254740993", 9007199254740992.0},    // 2^53 + 1: 16 digits led by 9, general path, even neighbour
      {"9007199254740995", 9007199254740996.0},
      {"8999999999999999", 8999999999999999.0},    // 16 digits led by 8: exact on the fast path
      {"1e23", 1e23},                              // spare digits: 1e14 * 1e9
      {"123456789012345e22", 123456789012345e22},  // 15 digits, largest exact power
      {"12345678901234e23", 12345678901234e23},    // spare digits: one
      {"1e36", 1e36},                              // spare digits to the end
      {"1e37", 1e37},                              // one beyond: general path
      {"1e-22", 1e-22},
      {"1e-23", 1e-23},
      {"0.30000000000000004", 0.30000000000000004},
      {"7.2057594037927933e16", 7.2057594037927933e16},
      {"0.000000000000000000000000000000000000000000001", 1e-45},
  });
}

// A digit, a point and 14 to 16 more, read as one integer and divided once
// when it is at most 2^53; everything else of that length goes the other ways.
TEST(ParseFloat, ReadsPrintedDoublesInOneDivision) {
  expectAccepted({
      {"3.141592653589793", std::numbers::pi},
      {"0.1234567890123456", 0.1234567890123456},
      {"9.007199254740992", 9.007199254740992},    // the digits are 2^53: still exact
      {"9.007199254740993", 9.007199254740993},    // 2^53 + 1: the digits are not exact
      {"9.999999999999999", 9.999999999999999},
      {"1.2345678901234567", 1.2345678901234567},  // 17 digits
      {"1.00000000000000", 1.0},                   // 16 characters, the fewest
      {"0.000000000000001", 1e-15},
      {"0.0000000000000000", 0.0},                 // a zero: the scanner's
      {"1.234567_89012345", 1.23456789012345},     // underscores: the scanner's
      {"12.3456789012345", 12.3456789012345},
      {"1.23456789012345e1", 12.3456789012345},
  });
}

// Printed shortest, doubles of [0, 10) have exactly that form, with all the
// digits that tell them from their neighbours.
TEST(ParseFloat, ReadsBackEveryShortestPrintedDouble) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> unit(0.0, 10.0);
  std::array<char, 64> printed{};
  int pointed = 0;
  for (int i = 0; i < 20000; ++i) {
    const double value = i % 2 == 0 ? unit(random) : unit(random) / 10;
    const auto [end, error] = std::to_chars(printed.begin(), printed.end(), value);
    ASSERT_EQ(error, std::errc());
    const std::string text(printed.begin(), end);
    pointed += text.size() >= 16 && text.size() <= 18 && text[1] == '.' ? 1 : 0;
    ASSERT_EQ(bitsOf(parseFloat(text)), bitsOf(value)) << text;
  }
  EXPECT_GT(pointed, 15000);  // the workload reaches the path under test
}

// Mantissas longer than the conversion text takes, and numerals whose E is
// below -999 although their value is an ordinary double.
TEST(ParseFloat, RoundsLongNumeralsCorrectly) {
  const std::string pi =
    "14159265358979323846264338327950288419716939937510582097494459230781640628620899"
    "86280348253421170679821480865132823066470938446095505822317253594081284811174502"
    "84102701938521105559644622948954930381964428810975665933446128475648233786783165"
    "27120190914564856692346034861045432664821339360726024914127372458700660631558817"
    "48815209209628292540917153643678925903600113305305488204665213841469519415116094"
    "33057270365759591953092186117381932611793105118548074462379962749567351885752724"
    "89122793818301194912983367336244065664308602139494639522473719070217986094370277"
    "05392171762931767523846748184676694051320005681271452635608277857713427577896091"
    "73637178721468440901224953430146549585371050792279689258923542019956112129021960"
    "86403441815981362977477130996051870721134999999837297804995105973173281609631859"
    "50244594553469083026425223082533446850352619311881710100031378387528865875332083"
    "81420617177669147303598253490428755468731159562863882353787593751957781857780532"
    "17122680661300192787661119590921642019893809525720106548586327";
  // The exact point halfway between 1 and the next double up.
  const std::string halfAboveOne = "1.00000000000000011102230246251565404236316680908203125";
  const double aboveOne = std::nextafter(1.0, 2.0);
  expectAccepted({
      {"3." + pi, std::numbers::pi},
      {"-3." + pi, -std::numbers::pi},
      {"1." + std::string(1000, '0'), 1.0},
      {"1." + std::string(999, '0'), 1.0},
      {"-1" + std::string(600, '0') + "e-600", -1.0},
      {"1" + std::string(492, '0') + "e-492", 1.0},    // 493 characters: fits the conversion text
      {"-1" + std::string(492, '0') + "e-492", -1.0},  // 494 with the sign: still fits
      {"-1" + std::string(493, '0') + "e-493", -1.0},  // 495: the long route
      {halfAboveOne, 1.0},                             // a tie goes to the even neighbour
      {halfAboveOne + std::string(1000, '0'), 1.0},
      {halfAboveOne + std::string(500, '0') + "1", aboveOne},
      {halfAboveOne + std::string(1000, '0') + "1", aboveOne},  // decided 1,056 digits in
      // A nonzero digit far past the cut counts even when only zeros follow
      // it. (The underscore and the plus keep these from the library's
      // direct read, so that the scanner's own route rounds them.)
      {halfAboveOne + std::string(1000, '0') + "1_" + std::string(100, '0'), aboveOne},
      {"+" + halfAboveOne + std::string(800, '0') + "3" + std::string(9, '0'), aboveOne},
      {"-" + halfAboveOne + std::string(800, '0') + "3_0", -aboveOne},
      {"0." + std::string(1100, '0') + "1e1105", 1e4},
      {"1_000." + std::string(1200, '0') + "e-3", 1.0},
      {"0.1" + std::string(1000, '9') + "e-320", 2e-321},
      {std::string(1, '1') + std::string(700, '0') + "e-1000", 1e-300},
  });
}

void expectInvalidFloat(std::string_view text) {
  SCOPED_TRACE("text: \"" + std::string(text) + "\"");
  EXPECT_RAISES(parseFloat(text), "ValueError", "invalid float: " + std::string(text), "parseFloat");
}

TEST(ParseFloat, RejectsEverythingElseWithTheWholeText) {
  using namespace std::string_view_literals;
  for (const std::string_view text : {
           ""sv, "+"sv, "-"sv, "e5"sv, "-e5"sv, "E5"sv, "_1"sv, "+_1"sv, "1._5"sv, "._5"sv, "1e"sv, "1e+"sv,
           "1E-"sv, "1e_5"sv, "1e-_5"sv, "1ex"sv, "1.5.3"sv, "1e5.5"sv, "1e5e5"sv, "0x10"sv, "1 2"sv, " 1"sv,
           "1 "sv, "infinity"sv, "nan1"sv, "nan_"sv, "inf."sv, "inf5"sv, "nanx"sv, "in"sv, "na"sv, "--1"sv,
           "+-1"sv, "-+1"sv, ".."sv, "1,5"sv, "1\0"sv, "\0"sv, "1f"sv, "\xd9\xa1"sv,
           // ':' and '/' border the digits in ASCII; eight characters are read at once
           "1234567:"sv, "1234567/"sv, ":1234567"sv, "12345678:1234567"sv, "0.1234567/89"sv, "1e1234567:"sv,
           // a digit, a point and 14 to 16 characters more
           "1.23456789012345x"sv, "1.2345678:012345"sv, "1.234567890/2345"sv, ":.23456789012345"sv,
           "1..3456789012345"sv, "1.2345678901234 "sv,
       }) {
    expectInvalidFloat(text);
  }
}

TEST(ParseFloat, RejectsLongTextsWholly) {
  expectInvalidFloat(std::string(3000, '1') + "x");
  expectInvalidFloat("1." + std::string(600, '0') + ".");
}

// The general path's input, byte for byte.
TEST(ConversionText, HoldsSignDigitsAndThreeExponentDigits) {
  struct Case {
    DecimalNumeral numeral;
    std::string_view want;
  };
  const Case cases[] = {
      {{.negative = true, .signChar = '-', .integerPart = "12_345", .fractionPart = "678_901_234_567",
        .integerDigits = 5, .fractionDigits = 12, .exponent = -17},
       "-12345678901234567E-017"},
      {{.signChar = '+', .integerPart = "20000000000000003", .integerDigits = 17, .exponent = 0},
       "+20000000000000003E+000"},
      {{.integerPart = "9", .fractionPart = "00000000000000000001", .integerDigits = 1, .fractionDigits = 20,
        .exponent = 999},
       "900000000000000000001E+999"},
      {{.integerPart = "", .fractionPart = "1_2", .fractionDigits = 2, .exponent = -999}, "12E-999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ConversionText text;
    buildConversionText(c.numeral, text);
    EXPECT_EQ(text.view(), c.want);
    EXPECT_EQ(text.area[text.length], '\0');
  }
}

TEST(GeneralConversion, HandlesSignAndRangeAroundTheLibrary) {
  struct Case {
    std::string text;
    double want;
  };
  const Case cases[] = {
      {"+25E-001", 2.5},
      {"-25E-001", -2.5},
      {"-0E+000", -0.0},
      {"1E+999", infinity},
      {"-1E+400", -infinity},
      {"1E-999", 0.0},
      {"-1E-400", -0.0},
      {"-" + std::string(300, '0') + "1E-400", -0.0},
      {"+" + std::string(300, '0') + "1E+309", infinity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(bitsOf(generalConversion(c.text)), bitsOf(c.want));
  }
}

}  // namespace
}  // namespace velto
