// The float scanner: sign, words, the decimal numeral's syntax and the quantities
// its value needs, all in one pass.
#include "number/scan_float.hpp"

#include <cstdint>
#include <limits>

#include "number/decimal_numeral.hpp"
#include "number/decimal_value.hpp"
#include "number/digit.hpp"

namespace velto {
namespace {

// A written exponent stops growing here. Any magnitude this large is out of
// range for every text that fits in memory (E = X - F, and F is below the
// text's length), so it behaves exactly as its full value would, and X - F
// cannot overflow.
constexpr std::int64_t writtenExponentCap = 100'000'000'000'000'000;

bool isWord(const char* p, const char (&word)[4]) {
  return equalsLetterAnyCase(p[0], word[0]) && equalsLetterAnyCase(p[1], word[1]) &&
         equalsLetterAnyCase(p[2], word[2]);
}

// Reads the rest of a run (digits and underscores) from `p`, folding each digit
// into `significand`; returns how many digits it read. Leading blocks of eight
// digits are taken at once, which breaks the digit-by-digit multiply-add
// chain on the long mantissas of printed doubles; after the first character
// that is not a digit the run goes on one character at a time.
[[gnu::always_inline]] inline std::size_t readDigitRun(const char*& p, const char* end, std::uint64_t& significand) {
  const char* const start = p;
  std::size_t underscores = 0;
  while (end - p >= 8 && allEightDigits(load64(p))) {
    significand = significand * 100'000'000 + eightDigitsValue(load64(p));
    p += 8;
  }
  for (; p != end; ++p) {
    const unsigned digit = digitValue(*p);
    if (digit < 10) {
      significand = significand * 10 + digit;
    } else if (*p == '_') {
      ++underscores;
    } else {
      break;
    }
  }
  return static_cast<std::size_t>(p - start) - underscores;
}

}  // namespace

FloatScan scanFloat(std::string_view text) noexcept {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  const auto usedUpTo = [begin](const char* stop) { return static_cast<std::size_t>(stop - begin); };

  // Locals rather than a numeral filled in place: the scan then runs in
  // registers, and the record is built once at the end.
  char signChar = 0;
  if (p != end && (*p == '+' || *p == '-')) signChar = *p++;
  const bool negative = signChar == '-';

  // Anything after a word makes the text invalid; the whole-text check sees it
  // because the word's three letters are all that is used.
  if (end - p >= 3) {
    if (isWord(p, "nan")) return {usedUpTo(p + 3), std::numeric_limits<double>::quiet_NaN()};
    if (isWord(p, "inf")) {
      constexpr double infinity = std::numeric_limits<double>::infinity();
      return {usedUpTo(p + 3), negative ? -infinity : infinity};
    }
  }

  std::uint64_t significand = 0;
  unsigned leadingDigit = 0;
  const char* const integerBegin = p;
  std::size_t integerDigits = 0;
  if (p != end && isDigit(*p)) {
    leadingDigit = digitValue(*p);
    integerDigits = readDigitRun(p, end, significand);
  }
  const std::string_view integerPart(integerBegin, static_cast<std::size_t>(p - integerBegin));
  std::size_t countedDigits = integerDigits;

  std::size_t fractionDigits = 0;
  std::string_view fractionPart;
  if (p != end && *p == '.') {
    ++p;
    const char* const fractionBegin = p;
    if (p != end && isDigit(*p)) {
      if (integerDigits == 0) {
        // Zeros right after a bare point are not counted digits: ".000123"
        // has three, like "123e-6".
        for (; p != end && (*p == '0' || *p == '_'); ++p) fractionDigits += *p == '0' ? 1u : 0u;
        if (p != end && isDigit(*p)) leadingDigit = digitValue(*p);
      }
      const std::size_t counted = readDigitRun(p, end, significand);
      countedDigits += counted;
      fractionDigits += counted;
    }
    fractionPart = std::string_view(fractionBegin, static_cast<std::size_t>(p - fractionBegin));
  } else if (integerDigits == 0) {
    return {0, 0.0};
  }

  // An exponent letter without a well-formed exponent after it is not part of
  // the numeral; what the numeral used then ends before the letter.
  std::int64_t written = 0;
  if (p != end && equalsLetterAnyCase(*p, 'e')) {
    const char* q = p + 1;
    bool exponentNegative = false;
    if (q != end && (*q == '+' || *q == '-')) {
      exponentNegative = *q == '-';
      ++q;
    }
    if (q != end && isDigit(*q)) {
      for (; q != end; ++q) {
        const unsigned digit = digitValue(*q);
        if (digit < 10) {
          if (written < writtenExponentCap) written = written * 10 + digit;
        } else if (*q != '_') {
          break;
        }
      }
      if (exponentNegative) written = -written;
      p = q;
    }
  }

  const DecimalNumeral numeral{
      .negative = negative,
      .signChar = signChar,
      .integerPart = integerPart,
      .fractionPart = fractionPart,
      .integerDigits = integerDigits,
      .fractionDigits = fractionDigits,
      .countedDigits = countedDigits,
      .leadingDigit = leadingDigit,
      .significand = significand,
      .exponent = written - static_cast<std::int64_t>(fractionDigits),
  };
  return {usedUpTo(p), decimalValue(numeral)};
}

}  // namespace velto
