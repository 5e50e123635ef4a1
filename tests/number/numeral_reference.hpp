// A slow, exact reference for numerals, written apart from the scanners: the
// syntax by splitting the text into its parts, and the value checked with
// big-integer arithmetic. Shared by the differential test and the fuzz target.
#pragma once

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::reference {

// A natural number in base 2^32, least significant limb first, no high zero limbs.
class Natural {
 public:
  Natural() = default;
  explicit Natural(std::uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  static Natural fromDecimal(std::string_view digits) {
    Natural result;
    for (const char c : digits) {
      result.multiply(10);
      result.add(static_cast<std::uint32_t>(c - '0'));
    }
    return result;
  }

  static Natural powerOfFive(std::uint64_t exponent) {
    Natural result(1);
    result.multiplyByPowerOfFive(exponent);
    return result;
  }

  void multiplyByPowerOfFive(std::uint64_t exponent) {
    for (; exponent >= 13; exponent -= 13) multiply(1220703125);  // 5^13
    for (; exponent > 0; --exponent) multiply(5);
  }

  bool isZero() const { return limbs_.empty(); }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  void add(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
  }

  void add(const Natural& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // this * factor for a factor of up to 64 bits.
  Natural times(std::uint64_t factor) const {
    Natural low = *this;
    low.multiply(static_cast<std::uint32_t>(factor));
    Natural high = *this;
    high.multiply(static_cast<std::uint32_t>(factor >> 32));
    high.shiftLeft(32);
    low.add(high);
    return low;
  }

  void shiftLeft(std::uint64_t bits) {
    if (isZero()) return;
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  // Divides by `divisor` and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  std::string toDecimal() const {
    if (isZero()) return "0";
    Natural rest = *this;
    std::string reversed;
    while (!rest.isZero()) {
      std::uint32_t chunk = rest.divide(1000000000);
      for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
  }

  friend int compare(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// digits * 10^exponent with digits free of leading and trailing zeros; no
// digits means zero.
struct Decimal {
  bool negative{false};
  std::string digits;
  std::int64_t exponent{0};
};

// Drops leading and trailing zeros of the digits, moving the exponent.
inline Decimal normalized(bool negative, std::string digits, std::int64_t exponent) {
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  const std::size_t last = digits.find_last_not_of('0');
  const std::size_t trailing = last == std::string::npos ? digits.size() : digits.size() - last - 1;
  digits.resize(digits.size() - trailing);
  if (!digits.empty()) exponent += static_cast<std::int64_t>(trailing);
  return {negative, digits, digits.empty() ? 0 : exponent};
}

// Compares a positive decimal, held as digits * 2^q * 5^q, with c * 2^k.
class ExactComparison {
 public:
  explicit ExactComparison(const Decimal& value)
      : digits_(Natural::fromDecimal(value.digits)), exponent_(value.exponent) {
    if (exponent_ >= 0) {
      digits_.multiplyByPowerOfFive(static_cast<std::uint64_t>(exponent_));
    } else {
      fives_ = Natural::powerOfFive(static_cast<std::uint64_t>(-exponent_));
    }
  }

  // Sign of value - c * 2^k.
  int against(std::uint64_t c, std::int64_t k) const {
    Natural left = digits_;
    Natural right = exponent_ >= 0 ? Natural(c) : fives_.times(c);
    if (exponent_ > k) {
      left.shiftLeft(static_cast<std::uint64_t>(exponent_ - k));
    } else {
      right.shiftLeft(static_cast<std::uint64_t>(k - exponent_));
    }
    return compare(left, right);
  }

 private:
  Natural digits_;
  Natural fives_;
  std::int64_t exponent_;
};

// Whether `result` is the double nearest to the decimal (ties to even),
// infinity beyond the largest double's rounding range and a zero below half
// the smallest subnormal, all with the decimal's sign.
inline bool isCorrectlyRounded(const Decimal& value, double result) {
  if (std::isnan(result) || std::signbit(result) != value.negative) return false;
  const double magnitude = std::fabs(result);
  if (value.digits.empty()) return magnitude == 0;

  // Far outside the range nothing needs computing (and 5^|E| would be huge).
  const std::int64_t order = static_cast<std::int64_t>(value.digits.size()) + value.exponent;
  if (order > 400) return std::isinf(magnitude);
  if (order < -400) return magnitude == 0;

  const ExactComparison exact(value);
  // The point halfway between the largest double and 2^1024 goes to 2^1024.
  const int againstOverflow = exact.against((std::uint64_t{1} << 54) - 1, 970);
  if (std::isinf(magnitude)) return againstOverflow >= 0;
  if (againstOverflow >= 0) return false;
  if (magnitude == 0) return exact.against(1, -1075) <= 0;

  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto field = static_cast<std::int64_t>(bits >> 52);
  const std::uint64_t m = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const std::int64_t e = field == 0 ? -1074 : field - 1075;
  const bool even = m % 2 == 0;
  // The gap below a power of two is half the gap above it.
  const int aboveLow = fraction == 0 && field > 1 ? exact.against(4 * m - 1, e - 2) : exact.against(2 * m - 1, e - 1);
  const int aboveHigh = exact.against(2 * m + 1, e - 1);
  return even ? aboveLow >= 0 && aboveHigh <= 0 : aboveLow > 0 && aboveHigh < 0;
}

// The exact decimal expansion of the point halfway between a positive finite
// double and the next one up, as digits * 10^exponent.
inline Decimal halfwayAbove(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const auto field = static_cast<std::int64_t>(bits >> 52);
  const std::uint64_t m = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const std::int64_t e = (field == 0 ? -1074 : field - 1075) - 1;  // of (2m + 1) * 2^e
  Natural n(2 * m + 1);
  if (e >= 0) {
    n.shiftLeft(static_cast<std::uint64_t>(e));
    return normalized(false, n.toDecimal(), 0);
  }
  Natural scaled = Natural::powerOfFive(static_cast<std::uint64_t>(-e));
  scaled = scaled.times(2 * m + 1);
  return normalized(false, scaled.toDecimal(), e);
}

// ---- syntax, by splitting the text into its parts ----

inline bool isRun(std::string_view part) {
  return !part.empty() && part[0] >= '0' && part[0] <= '9' &&
         std::all_of(part.begin(), part.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

inline std::string lowercase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

inline std::string withoutUnderscores(std::string_view part) {
  std::string result;
  for (const char c : part) {
    if (c != '_') result += c;
  }
  return result;
}

// What a float text should give: nothing when it is rejected.
struct FloatExpectation {
  enum class Kind { notANumber, infinity, decimal, outOfRangeZero, zeroOfAnySign } kind{Kind::decimal};
  bool negative{false};
  Decimal value;
};

inline std::optional<FloatExpectation> expectFloat(std::string_view text) {
  FloatExpectation expected;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    expected.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::string word = lowercase(text);
  if (word == "nan") return FloatExpectation{FloatExpectation::Kind::notANumber, false, {}};
  if (word == "inf") return FloatExpectation{FloatExpectation::Kind::infinity, expected.negative, {}};

  const std::size_t letter = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, letter);
  std::string_view exponent = letter == std::string_view::npos ? std::string_view() : text.substr(letter + 1);
  const std::size_t point = mantissa.find('.');
  const std::string_view integerPart = mantissa.substr(0, point);
  const std::string_view fractionPart = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  if (!integerPart.empty() && !isRun(integerPart)) return std::nullopt;
  if (!fractionPart.empty() && !isRun(fractionPart)) return std::nullopt;
  if (integerPart.empty() && point == std::string_view::npos) return std::nullopt;

  std::int64_t written = 0;
  if (letter != std::string_view::npos) {
    bool exponentNegative = false;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      exponentNegative = exponent[0] == '-';
      exponent.remove_prefix(1);
    }
    if (!isRun(exponent)) return std::nullopt;
    // Far beyond any text's fraction digits, a larger value changes nothing.
    for (const char c : withoutUnderscores(exponent)) {
      if (written < 1'000'000'000'000'000) written = written * 10 + (c - '0');
    }
    if (exponentNegative) written = -written;
  }

  const std::string fraction = withoutUnderscores(fractionPart);
  const std::string digits = withoutUnderscores(integerPart) + fraction;
  const std::int64_t e = written - static_cast<std::int64_t>(fraction.size());
  expected.value = normalized(expected.negative, digits, e);
  if (expected.value.digits.empty()) {
    if (e > 999 || e < -999) {
      expected.kind = FloatExpectation::Kind::outOfRangeZero;
    } else if (digits.empty()) {
      expected.kind = FloatExpectation::Kind::zeroOfAnySign;
    }
  } else if (e > 999) {
    expected.kind = FloatExpectation::Kind::infinity;
  }
  return expected;
}

// Whether `result` is what `expected` allows, bit for bit where it is fixed.
inline bool matches(const FloatExpectation& expected, double result) {
  using Kind = FloatExpectation::Kind;
  switch (expected.kind) {
    case Kind::notANumber:
      return std::bit_cast<std::uint64_t>(result) == std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    case Kind::infinity:
      return std::isinf(result) && std::signbit(result) == expected.negative;
    case Kind::outOfRangeZero:
      return std::bit_cast<std::uint64_t>(result) == 0;
    case Kind::zeroOfAnySign:
      return result == 0 && !std::isnan(result);
    case Kind::decimal:
      return isCorrectlyRounded(expected.value, result);
  }
  return false;
}

// What an integer text should give.
struct IntExpectation {
  enum class Kind { value, outOfRange, invalid } kind{Kind::invalid};
  std::int64_t value{0};
};

inline IntExpectation expectInt(std::string_view text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  const std::size_t runEnd = std::min(rest.find_first_not_of("0123456789_"), rest.size());
  const std::string_view run = rest.substr(0, runEnd);
  if (!isRun(run)) return {};

  // The range is judged on the leading run alone, whatever follows it.
  std::string digits = withoutUnderscores(run);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  const std::string_view limit = negative ? "9223372036854775808" : "9223372036854775807";
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
    return {IntExpectation::Kind::outOfRange, 0};
  }
  if (runEnd != rest.size()) return {};
  const std::string signedDigits = (negative ? "-" : "") + digits;
  std::int64_t value = 0;
  std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
  return {IntExpectation::Kind::value, value};
}

}  // namespace velto::reference
