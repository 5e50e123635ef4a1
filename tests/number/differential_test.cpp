// parseFloat and parseInt against the exact reference on seeded, generated
// numerals: random digit strings across the whole double range, points and
// underscores wherever the syntax allows them, and the hard cases just at,
// above and below the points halfway between two doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "base/failure.hpp"
#include "number/number.hpp"
#include "numeral_reference.hpp"

namespace velto {
namespace {

using reference::Decimal;

class NumeralMaker {
 public:
  explicit NumeralMaker(std::uint64_t seed) : random_(seed) {}

  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
  bool chance(unsigned percent) { return below(100) < percent; }

  // A run of digits with underscores sprinkled after some of them.
  std::string withUnderscores(const std::string& digits) {
    std::string run;
    for (const char c : digits) {
      run += c;
      if (chance(4)) run.append(1 + below(2), '_');
    }
    return run;
  }

  std::string randomDigits(std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + below(10));
    return digits;
  }

  // Writes digits * 10^exponent with the point at a random place (or none),
  // the written exponent adjusted, and a random sign.
  std::string numeral(const std::string& digits, std::int64_t exponent) {
    std::string text = chance(30) ? "-" : chance(10) ? "+" : "";
    const std::size_t point = chance(25) ? digits.size() : below(digits.size() + 1);
    const bool writePoint = point != digits.size() || chance(30);
    const std::string integerPart = digits.substr(0, point);
    const std::string fractionPart = digits.substr(point);
    text += integerPart.empty() ? "" : withUnderscores(integerPart);
    if (writePoint) text += "." + (fractionPart.empty() ? "" : withUnderscores(fractionPart));
    const std::int64_t written = exponent + static_cast<std::int64_t>(fractionPart.size());
    if (written != 0 || chance(20)) {
      text += chance(50) ? "e" : "E";
      text += written < 0 ? "-" : chance(30) ? "+" : "";
      text += withUnderscores(std::string(below(3), '0') + std::to_string(written < 0 ? -written : written));
    }
    return text;
  }

  // A random digit string whose value lies anywhere from far below the
  // smallest subnormal to far above the largest double.
  std::string randomNumeral() {
    const std::size_t count = chance(8) ? 400 + below(401) : 1 + below(40);
    const std::string digits = randomDigits(count);
    const std::int64_t order = static_cast<std::int64_t>(below(700)) - 360;
    return numeral(digits, order - static_cast<std::int64_t>(count));
  }

  // The exact halfway point between a random double and its upper neighbour,
  // or a hair above or below it, far past the 17th digit.
  std::string hardNumeral() {
    std::uint64_t bits = random_() & 0x7FFFFFFFFFFFFFFFu;
    if (chance(20)) bits &= 0x001FFFFFFFFFFFFFu;  // subnormals and the smallest normals
    if (bits >= 0x7FEFFFFFFFFFFFFFu) bits = 0x7FEFFFFFFFFFFFFEu;
    Decimal half = reference::halfwayAbove(std::bit_cast<double>(bits));
    const auto tail = static_cast<std::size_t>(chance(20) ? below(900) : below(30));
    switch (below(3)) {
      case 0:
        break;
      case 1:  // above: a 1 after a run of zeros
        half.digits += std::string(tail, '0') + "1";
        half.exponent -= static_cast<std::int64_t>(tail) + 1;
        break;
      default:  // below: the last digit one less, then nines
        half.digits.back() = static_cast<char>(half.digits.back() - 1);
        half.digits += std::string(tail, '9');
        half.exponent -= static_cast<std::int64_t>(tail);
        break;
    }
    if (chance(10)) {  // leading zeros change nothing
      half.digits.insert(0, below(20), '0');
    }
    return numeral(half.digits, half.exponent);
  }

 private:
  std::mt19937_64 random_;
};

std::string shown(const std::string& text) {
  return text.size() <= 120 ? text : text.substr(0, 120) + "... (" + std::to_string(text.size()) + " bytes)";
}

TEST(Differential, EveryGeneratedFloatIsCorrectlyRounded) {
  NumeralMaker maker(0x5EED'0F'F10A7);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = i % 3 == 0 ? maker.hardNumeral() : maker.randomNumeral();
    const auto expected = reference::expectFloat(text);
    ASSERT_TRUE(expected.has_value()) << "generated an invalid numeral: " << shown(text);
    double result = 0;
    try {
      result = parseFloat(text);
    } catch (const Failure& failure) {
      ADD_FAILURE() << shown(text) << " was rejected: " << shown(failure.message);
      continue;
    }
    ASSERT_TRUE(reference::matches(*expected, result))
        << shown(text) << " gave " << std::hexfloat << result << " (bits " << std::hex
        << std::bit_cast<std::uint64_t>(result) << ")";
    // The reference must single the result out: its neighbours fail it.
    if (i % 8 == 0 && std::isfinite(result) && expected->kind == reference::FloatExpectation::Kind::decimal) {
      EXPECT_FALSE(reference::matches(*expected, std::nextafter(result, -INFINITY))) << shown(text);
      EXPECT_FALSE(reference::matches(*expected, std::nextafter(result, INFINITY))) << shown(text);
    }
  }
}

// Random texts over the characters of numerals: parseFloat accepts exactly
// what the reference syntax accepts and rejects the rest with its message.
TEST(Differential, AcceptsExactlyTheFloatSyntax) {
  NumeralMaker maker(20250101);
  constexpr std::string_view alphabet = "0123456789_.eE+-nNaAiIfFx :/";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::size_t length = maker.chance(20) ? 9 + maker.below(20) : maker.below(9);
    for (std::size_t k = 0; k < length; ++k) text += alphabet[maker.below(alphabet.size())];
    const auto expected = reference::expectFloat(text);
    try {
      const double result = parseFloat(text);
      ASSERT_TRUE(expected.has_value()) << '"' << text << "\" was accepted";
      ASSERT_TRUE(reference::matches(*expected, result)) << '"' << text << "\" gave " << result;
    } catch (const Failure& failure) {
      ASSERT_FALSE(expected.has_value()) << '"' << text << "\" was rejected";
      ASSERT_EQ(failure.message, "invalid float: " + text);
    }
  }
}

TEST(Differential, AcceptsExactlyTheIntegerSyntax) {
  NumeralMaker maker(64);
  constexpr std::string_view alphabet = "0123456789_+-x.:/";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const std::size_t length = maker.chance(20) ? 18 + maker.below(4) : maker.below(8);
    for (std::size_t k = 0; k < length; ++k) {
      text += maker.chance(85) ? static_cast<char>('0' + maker.below(10)) : alphabet[maker.below(alphabet.size())];
    }
    const reference::IntExpectation expected = reference::expectInt(text);
    try {
      const std::int64_t result = parseInt(text);
      ASSERT_EQ(expected.kind, reference::IntExpectation::Kind::value) << '"' << text << "\" was accepted";
      ASSERT_EQ(result, expected.value) << '"' << text << '"';
    } catch (const Failure& failure) {
      const bool outOfRange = expected.kind == reference::IntExpectation::Kind::outOfRange;
      ASSERT_NE(expected.kind, reference::IntExpectation::Kind::value) << '"' << text << "\" was rejected";
      ASSERT_EQ(failure.message, outOfRange ? "Parsed integer outside of valid range" : "invalid integer: " + text)
          << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace velto
