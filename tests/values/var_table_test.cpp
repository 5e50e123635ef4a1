// The record and the variable table: values carried bit for bit, names as
// exact bytes, replacement, growth and lookups that build no string.
#include "values/var_table.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "support/allocation_counter.hpp"
#include "values/rin.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

void expectSameRecord(const Rin& got, const Rin& want) {
  EXPECT_EQ(bitsOf(got.spacing), bitsOf(want.spacing));
  EXPECT_EQ(bitsOf(got.emphasis), bitsOf(want.emphasis));
  EXPECT_EQ(got.depth, want.depth);
}

// Values a script can produce and some it cannot (NaN payloads, a signaling
// NaN): every one must come back with the same bits.
const std::vector<Rin>& unusualRecords() {
  static const std::vector<Rin> records = {
      {60.0, 0.8, 1},
      {-0.0, -0.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), -1},
      {fromBits(0x7ff8'0000'dead'beefULL), fromBits(0xfff0'0000'0000'0001ULL), 4611686018427387904},
      {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
       std::numeric_limits<std::int64_t>::min()},
      {std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max(),
       std::numeric_limits<std::int64_t>::max()},
      {-30.0, 0.7, -5},
  };
  return records;
}

TEST(Rin, DefaultsToZeroAndRinKeepsItsArgumentsBitForBit) {
  expectSameRecord(Rin{}, Rin{0.0, 0.0, 0});
  EXPECT_EQ(bitsOf(Rin{}.spacing), 0u);  // +0.0, not -0.0
  for (const Rin& record : unusualRecords()) {
    SCOPED_TRACE(record.depth);
    expectSameRecord(rin(record.spacing, record.emphasis, record.depth), record);
  }
}

TEST(VarTable, StoresAndFetchesEveryRecordBitForBit) {
  VarTable table;
  const auto& records = unusualRecords();
  for (std::size_t i = 0; i < records.size(); ++i) table.store("r" + std::to_string(i), records[i]);
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    expectSameRecord(table.lookup("r" + std::to_string(i)), records[i]);
  }
}

TEST(VarTable, AFreshTableContainsNoNameAndLookupRaisesKeyError) {
  VarTable table;
  const std::string names[] = {"", "a", " ", "\0"s, "x\0y\xff"s};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(table.contains(name));
    try {
      table.lookup(name);
      ADD_FAILURE() << "lookup of an absent name returned";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind, "KeyError");
      EXPECT_EQ(failure.message, "key not found: " + name);  // NUL and high bytes kept
    }
  }
  EXPECT_EQ(table.size(), 0u);
}

TEST(VarTable, StoringAnExistingNameReplacesItsRecordInPlace) {
  VarTable table;
  table.store("a", rin(1, 2, 3));
  table.store("b", rin(7, 8, 9));
  table.store("a", rin(-0.0, 0.5, -4));
  EXPECT_EQ(table.size(), 2u);
  EXPECT_TRUE(table.contains("a"));
  expectSameRecord(table.lookup("a"), rin(-0.0, 0.5, -4));
  expectSameRecord(table.lookup("b"), rin(7, 8, 9));
}

TEST(VarTable, NamesAreComparedAsExactBytes) {
  // Each differs from every other in length or in one byte.
  const std::string names[] = {
      "",       " ",         "a",          "A",         "a ",       " a",     "ab",
      "\0"s,    "\0\0"s,     "a\0b"s,      "a\0c"s,     "\xff",     "\xfe",   "caf\xc3\xa9",
      "cafe\xcc\x81",        std::string(300, 'n'),   std::string(299, 'n') + 'm',
  };
  VarTable table;
  for (std::size_t i = 0; i < std::size(names); ++i) table.store(names[i], rin(0, 0, static_cast<std::int64_t>(i)));
  EXPECT_EQ(table.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(table.contains(names[i]));
    EXPECT_EQ(table.lookup(names[i]).depth, static_cast<std::int64_t>(i));
  }
  EXPECT_FALSE(table.contains("\0\0\0"s));
  EXPECT_FALSE(table.contains("a\0"s));
}

TEST(VarTable, OwnsCopiesOfNamesAndRecords) {
  VarTable table;
  std::string name = "a name longer than any small-string buffer";
  Rin record = rin(30, 0.7, 2);
  table.store(name, record);
  const std::string original = name;
  name.assign(name.size(), '?');
  record.depth = 99;
  expectSameRecord(table.lookup(original), rin(30, 0.7, 2));
  EXPECT_FALSE(table.contains(name));
}

TEST(VarTable, KeepsManyThousandsOfNamesApart) {
  constexpr std::int64_t count = 50000;
  // Names of several shapes: decimal, with a NUL inside, and long ones that
  // share a prefix and differ only at the end.
  const auto nameOf = [](std::int64_t i) {
    switch (i % 3) {
      case 0: return "v" + std::to_string(i);
      case 1: return "n\0"s + std::to_string(i);
      default: return std::string(64, 'p') + std::to_string(i);
    }
  };
  VarTable table;
  for (std::int64_t i = 0; i < count; ++i) table.store(nameOf(i), rin(static_cast<double>(i), -0.0, i));
  for (std::int64_t i = 0; i < count; i += 7) table.store(nameOf(i), rin(-1, 1, -i));  // every seventh replaced
  EXPECT_EQ(table.size(), static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const Rin want = i % 7 == 0 ? rin(-1, 1, -i) : rin(static_cast<double>(i), -0.0, i);
    const Rin got = table.lookup(nameOf(i));
    if (bitsOf(got.spacing) != bitsOf(want.spacing) || bitsOf(got.emphasis) != bitsOf(want.emphasis) ||
        got.depth != want.depth) {
      ADD_FAILURE() << "wrong record for name number " << i;
      break;
    }
  }
  EXPECT_FALSE(table.contains(nameOf(count)));
}

TEST(VarTable, ContainsLookupAndReplacementBuildNoString) {
  VarTable table;
  const std::string name(200, 'k');  // far beyond a small-string buffer
  table.store(name, rin(1, 1, 1));
  const test_support::AllocationCounter counter;
  EXPECT_TRUE(table.contains(name));
  EXPECT_EQ(table.lookup(name).depth, 1);
  table.store(name, rin(2, 2, 2));
  EXPECT_EQ(counter.count(), 0u);
}

TEST(VarTable, ReleaseEmptiesTheTable) {
  VarTable table;
  table.store("a", rin(1, 2, 3));
  table.store("", rin(4, 5, 6));
  table.release();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_FALSE(table.contains("a"));
  EXPECT_FALSE(table.contains(""));
  table.store("a", rin(7, 8, 9));
  expectSameRecord(table.lookup("a"), rin(7, 8, 9));
}

}  // namespace
}  // namespace velto
