// Speed of parseFloat and parseInt against std::from_chars and strtod on the
// same inputs, and a check that successful conversions obtain no memory.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "number/number.hpp"

namespace {

// Counts every operator new of the process while `counting` is set; the
// library's own work between measurements is not counted.
bool counting = false;
std::size_t allocations = 0;

}  // namespace

// g++ sees the replaced operator delete free what the replaced operator new
// took from malloc and, once both are inlined, calls the pair mismatched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using Inputs = std::vector<std::string>;

// (a) short numerals, as scripts write them.
const Inputs shortNumerals = {"60", "0.8", "1.5e3", "-0.25", "1", "30", "2.5", "0.125"};

// (b) 16 and 17 significant digits, as printed round-trip doubles.
const Inputs roundTripNumerals = {
    "0.30000000000000004",    "2.2250738585072014e-308", "1.7976931348623157e308", "3.141592653589793",
    "9007199254740993",       "0.1234567890123456",      "4.9406564584124654e-324", "2.718281828459045",
};

// (c) 40 significant digits with exponents across the double range.
Inputs fortyDigitNumerals() {
  std::mt19937_64 random(40);
  Inputs numerals;
  for (int i = 0; i < 8; ++i) {
    std::string digits(1, static_cast<char>('1' + random() % 9));
    while (digits.size() < 40) digits += static_cast<char>('0' + random() % 10);
    const auto exponent = static_cast<int>(random() % 600) - 330;
    numerals.push_back(digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent));
  }
  return numerals;
}

const Inputs integerNumerals = {"60", "1", "-42", "0", "123456789", "9223372036854775807", "-9223372036854775808",
                                "1000000"};

double viaParseFloat(const std::string& text) { return velto::parseFloat(text); }

double viaFromChars(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

double viaStrtod(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::int64_t viaParseInt(const std::string& text) { return velto::parseInt(text); }

std::int64_t viaFromCharsInt(const std::string& text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

template <typename Convert>
void convertAll(benchmark::State& state, const Inputs& inputs, Convert convert) {
  for (auto _ : state) {
    for (const std::string& text : inputs) benchmark::DoNotOptimize(convert(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}

void floatShort(benchmark::State& state, double (*convert)(const std::string&)) {
  convertAll(state, shortNumerals, convert);
}
void floatRoundTrip(benchmark::State& state, double (*convert)(const std::string&)) {
  convertAll(state, roundTripNumerals, convert);
}
void floatForty(benchmark::State& state, double (*convert)(const std::string&)) {
  static const Inputs numerals = fortyDigitNumerals();
  convertAll(state, numerals, convert);
}
void integer(benchmark::State& state, std::int64_t (*convert)(const std::string&)) {
  convertAll(state, integerNumerals, convert);
}

// Every kind of successful conversion, the general path's longest mantissa
// (493 digits after a sign) and a longer one included, must obtain no memory.
void noAllocation(benchmark::State& state) {
  Inputs floats = shortNumerals;
  floats.insert(floats.end(), roundTripNumerals.begin(), roundTripNumerals.end());
  for (const std::string& text : fortyDigitNumerals()) floats.push_back(text);
  floats.push_back("-" + std::string(493, '7') + "e-400");
  floats.push_back("3." + std::string(1200, '1') + "e-1100");
  floats.push_back("1e1000");
  floats.push_back("-inf");
  std::size_t seen = 0;
  for (auto _ : state) {
    counting = true;
    for (const std::string& text : floats) benchmark::DoNotOptimize(velto::parseFloat(text));
    for (const std::string& text : integerNumerals) benchmark::DoNotOptimize(velto::parseInt(text));
    counting = false;
    seen += allocations;
    allocations = 0;
  }
  if (seen != 0) state.SkipWithError("a successful conversion obtained memory");
}

}  // namespace

BENCHMARK_CAPTURE(floatShort, parseFloat, viaParseFloat);
BENCHMARK_CAPTURE(floatShort, from_chars, viaFromChars);
BENCHMARK_CAPTURE(floatShort, strtod, viaStrtod);
BENCHMARK_CAPTURE(floatRoundTrip, parseFloat, viaParseFloat);
BENCHMARK_CAPTURE(floatRoundTrip, from_chars, viaFromChars);
BENCHMARK_CAPTURE(floatRoundTrip, strtod, viaStrtod);
BENCHMARK_CAPTURE(floatForty, parseFloat, viaParseFloat);
BENCHMARK_CAPTURE(floatForty, from_chars, viaFromChars);
BENCHMARK_CAPTURE(floatForty, strtod, viaStrtod);
BENCHMARK_CAPTURE(integer, parseInt, viaParseInt);
BENCHMARK_CAPTURE(integer, from_chars, viaFromCharsInt);
BENCHMARK(noAllocation);

BENCHMARK_MAIN();
