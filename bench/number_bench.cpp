// Speed of parseFloat and parseInt against std::from_chars and strtod on the
// same inputs.
//
// usage: velto_number_bench [GOOGLE BENCHMARK OPTIONS]
//        velto_number_bench --pairs N
// The second form is what bench/run uses: for each group of numerals, N
// alternating pairs of short batches (velto's routine, then the standard one,
// the order swapped every pair) timed in this one process, one line per
// group: its name, then N pairs of nanoseconds per conversion.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "number/number.hpp"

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

namespace {

// This thread's CPU time in nanoseconds: time taken by other processes while
// a batch runs does not count, as the wall clock's would.
double threadNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Nanoseconds per conversion of one batch: the group's numerals, converted
// `repeats` times over.
template <typename Convert>
double batchNanoseconds(const Inputs& inputs, Convert convert, int repeats) {
  const double start = threadNanoseconds();
  for (int r = 0; r < repeats; ++r) {
    for (const std::string& text : inputs) benchmark::DoNotOptimize(convert(text));
  }
  return (threadNanoseconds() - start) / (repeats * static_cast<double>(inputs.size()));
}

template <typename Result>
void printPairs(const char* name, const Inputs& inputs, Result (*ours)(const std::string&),
                Result (*theirs)(const std::string&), int pairs) {
  // Batches of about 0.2 ms: short enough that the two of a pair see the same
  // machine, long enough that the clock's resolution does not matter.
  constexpr int repeats = 2000;
  batchNanoseconds(inputs, ours, repeats);  // warm up both
  batchNanoseconds(inputs, theirs, repeats);
  std::printf("%s", name);
  for (int i = 0; i < pairs; ++i) {
    double mine = 0;
    double other = 0;
    if (i % 2 == 0) {
      mine = batchNanoseconds(inputs, ours, repeats);
      other = batchNanoseconds(inputs, theirs, repeats);
    } else {
      other = batchNanoseconds(inputs, theirs, repeats);
      mine = batchNanoseconds(inputs, ours, repeats);
    }
    std::printf(" %.4f %.4f", mine, other);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--pairs") == 0) {
    const int pairs = std::atoi(argv[2]);
    printPairs("floatShort", shortNumerals, viaParseFloat, viaFromChars, pairs);
    printPairs("floatRoundTrip", roundTripNumerals, viaParseFloat, viaFromChars, pairs);
    printPairs("floatForty", fortyDigitNumerals(), viaParseFloat, viaFromChars, pairs);
    printPairs("integer", integerNumerals, viaParseInt, viaFromCharsInt, pairs);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
