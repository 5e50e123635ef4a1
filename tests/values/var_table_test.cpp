// The record and the variable table: values carried bit for bit, names of
// every length and byte kept apart, replacement, growth, absent names, release
// and lookups that build no string.
#include "values/var_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "support/allocation_counter.hpp"
#include "support/expect_raises.hpp"
#include "values/name_hash.hpp"
#include "values/rin.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

bool sameRecord(const Rin& got, const Rin& want) {
  return bitsOf(got.spacing) == bitsOf(want.spacing) && bitsOf(got.emphasis) == bitsOf(want.emphasis) &&
         got.depth == want.depth;
}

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

TEST(VarTable, KeepsNamesOfEveryLengthAndByteApart) {
  // Each differs from every other in length or in one byte (the table's size
  // shows it: two equal names would be one entry). Lengths around the 16-byte
  // hash blocks, around the longest name kept in an entry (39), and beyond
  // the size that gets a name block of its own.
  const std::string names[] = {
      "",          " ",           "a",           "A",           "a ",          " a",         "ab",
      "\0"s,       "\0\0"s,       "a\0"s,        "a\0b"s,       "a\0c"s,       "\xff",       "\xfe",
      "\xff\xfe\x80",             "caf\xc3\xa9", "cafe\xcc\x81",                "abc",        "abcd",
      "abcdefg",   "abcdefgh",    "abcdefghijklmno",            "abcdefghijklmnop",           "abcdefghijklmnopq",
      "name ",     " name",       "Name",        std::string(31, 'x'),          std::string(32, 'x'),
      std::string(33, 'x'),       std::string(38, 'x'),         std::string(39, 'x'),         std::string(40, 'x'),
      std::string(41, 'x'),       std::string(300, 'n'),        std::string(299, 'n') + 'm',  std::string(8191, 'y'),
      std::string(8192, 'y'),     std::string(9000, 'y'),       std::string(100000, 'z'),
  };
  VarTable table;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    table.store(names[i], rin(static_cast<double>(i), -0.0, static_cast<std::int64_t>(i)));
  }
  EXPECT_EQ(table.size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE("name number " + std::to_string(i) + " of " + std::to_string(names[i].size()) + " bytes");
    const Rin* got = table.find(names[i]);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(sameRecord(*got, rin(static_cast<double>(i), -0.0, static_cast<std::int64_t>(i))));
    EXPECT_EQ(table.lookup(names[i]).depth, static_cast<std::int64_t>(i));
  }
  // One byte short of, or beyond, a stored name.
  for (const std::string& absent : {"abcdefghijklmn"s, std::string(34, 'x'), std::string(8193, 'y'),
                                    std::string(99999, 'z'), "\0\0\0"s, "name"s, "a\0b\0"s}) {
    SCOPED_TRACE(absent.size());
    EXPECT_EQ(table.find(absent), nullptr);
    EXPECT_FALSE(table.contains(absent));
  }
}

TEST(VarTable, AnAbsentNameIsNotContainedAndItsLookupRaisesKeyError) {
  const std::string names[] = {"", "b", " ", "\0"s, "x\0y\xff"s, "a\0b"s};
  VarTable fresh;
  VarTable holdingA;
  holdingA.store("a", rin(1, 1, 1));
  for (const VarTable* table : {&fresh, &holdingA}) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(table->contains(name));
      EXPECT_RAISES(table->lookup(name), "KeyError", "key not found: " + name, "lookup");  // NUL and high bytes kept
    }
  }
  EXPECT_EQ(fresh.size(), 0u);
  EXPECT_EQ(holdingA.size(), 1u);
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

TEST(VarTable, ManyNamesSurviveGrowthAndReplacement) {
  constexpr std::int64_t count = 100000;
  // Names of several shapes: decimal, with a NUL inside, beyond the longest
  // name kept in an entry, and long ones that share a prefix and differ only
  // at the end.
  const auto nameOf = [](std::int64_t i) {
    switch (i % 4) {
      case 0: return "v" + std::to_string(i);
      case 1: return "n\0"s + std::to_string(i);
      case 2: return "a_name_longer_than_the_thirty_nine_bytes_kept_inline_" + std::to_string(i);
      default: return std::string(64, 'p') + std::to_string(i);
    }
  };
  VarTable table;
  for (std::int64_t i = 0; i < count; ++i) table.store(nameOf(i), rin(static_cast<double>(i), -0.0, i));
  for (std::int64_t i = 0; i < count; i += 3) table.store(nameOf(i), rin(-1, 0.25, -i));  // every third replaced
  EXPECT_EQ(table.size(), static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const Rin want = i % 3 == 0 ? rin(-1, 0.25, -i) : rin(static_cast<double>(i), -0.0, i);
    const Rin* got = table.find(nameOf(i));
    if (got == nullptr || !sameRecord(*got, want)) {
      ADD_FAILURE() << "wrong record for name number " << i;
      break;
    }
  }
  EXPECT_FALSE(table.contains(nameOf(count)));
}

// Two names of `size` bytes whose hashes share their top half, which is all
// a slot keeps: only comparing the bytes tells them apart. (About 80,000
// names make such a pair more likely than not; the hash is fixed, so the
// search always ends at the same pair.)
std::pair<std::string, std::string> namesSharingTheirSlotHash(std::size_t size) {
  std::unordered_map<std::uint32_t, std::string> seen;
  for (std::uint64_t i = 0;; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, size - name.size(), 'n');
    const auto top = static_cast<std::uint32_t>(hashName(name) >> 32);
    const auto [at, added] = seen.emplace(top, name);
    if (!added) return {at->second, name};
  }
}

// Stores `first`, then `second`: each keeps a record of its own, and storing
// either again replaces its own.
void expectKeptApart(const std::string& first, const std::string& second) {
  VarTable table;
  table.store(first, rin(1, 0, 0));
  EXPECT_EQ(table.find(second), nullptr);
  table.store(second, rin(2, 0, 0));
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.lookup(first).spacing, 1);
  EXPECT_EQ(table.lookup(second).spacing, 2);
  table.store(second, rin(3, 0, 0));
  table.store(first, rin(4, 0, 0));
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.lookup(first).spacing, 4);
  EXPECT_EQ(table.lookup(second).spacing, 3);
}

TEST(VarTable, TellsApartNamesWhoseSlotsHoldTheSameHash) {
  // Short and long names, around the 16-byte blocks of the hash.
  for (const std::size_t size : {std::size_t{6}, std::size_t{12}, std::size_t{16}, std::size_t{23}}) {
    const auto [first, second] = namesSharingTheirSlotHash(size);
    SCOPED_TRACE(first + " and " + second);
    expectKeptApart(first, second);
  }
}

// A name and a longer one that begins with it, whose slots hold the same
// hash: their first bytes agree, so only comparing the lengths tells them
// apart. Runs of one byte give such pairs (about 80,000 lengths make one
// more likely than not; the hash is fixed, so the search always ends at the
// same pair).
std::pair<std::string, std::string> prefixNamesSharingTheirSlotHash(char byte) {
  const std::string run(200'000, byte);
  std::unordered_map<std::uint32_t, std::size_t> seen;
  for (std::size_t size = 0; size <= run.size(); ++size) {
    const auto top = static_cast<std::uint32_t>(hashName(std::string_view(run).substr(0, size)) >> 32);
    const auto [at, added] = seen.emplace(top, size);
    if (!added) return {run.substr(0, at->second), run.substr(0, size)};
  }
  ADD_FAILURE() << "no two runs of " << byte << " share a slot hash";
  return {};
}

TEST(VarTable, TellsApartANameFromALongerOneThatBeginsWithItAndSharesItsSlotHash) {
  for (const char byte : {'n', 'x'}) {
    const auto [shorter, longer] = prefixNamesSharingTheirSlotHash(byte);
    ASSERT_LT(shorter.size(), longer.size());
    SCOPED_TRACE(std::to_string(shorter.size()) + " and " + std::to_string(longer.size()) + " bytes");
    expectKeptApart(shorter, longer);
    expectKeptApart(longer, shorter);
  }
}

TEST(VarTable, KeepsNamesWhoseSlotHashIsZeroApartFromFreeSlots) {
  // A free slot keeps 0 where a taken one keeps its name's hash: these names
  // (found by search) hash to a top half of 0, so they share a home slot and
  // only a slot's number tells them from the free slots after them.
  const std::array<std::string_view, 3> names{"bVYRZbaa", "gy9vagaa", "A48qokaa"};
  for (const std::string_view name : names) ASSERT_EQ(hashName(name) >> 32, 0u) << name;
  VarTable table;
  for (std::size_t i = 0; i < names.size(); ++i) table.store(names[i], rin(static_cast<double>(i), 0, 0));
  table.store(names[1], rin(-1, 0, 0));
  EXPECT_EQ(table.size(), names.size());
  EXPECT_EQ(table.lookup(names[0]).spacing, 0);
  EXPECT_EQ(table.lookup(names[1]).spacing, -1);
  EXPECT_EQ(table.lookup(names[2]).spacing, 2);
  EXPECT_EQ(table.find("gy9vagab"), nullptr);
}

TEST(VarTable, FindsNamesWhoseProbesWrapRoundTheIndex) {
  // Names whose hashes begin with seven one bits have their home in the
  // last slots of every index up to 128 slots: their probes run off the end
  // and wrap round to the front, before and after growing.
  std::vector<std::string> wrapping;
  for (int i = 0; wrapping.size() < 60; ++i) {
    std::string name = "w" + std::to_string(i);
    if (hashName(name) >> 57 == 0x7f) wrapping.push_back(std::move(name));
  }
  VarTable table;
  for (std::size_t stored = 0; stored < wrapping.size(); ++stored) {
    table.store(wrapping[stored], rin(static_cast<double>(stored), 0, 0));
    table.store("other" + std::to_string(stored), rin(-1, 0, 0));  // interleaved, to grow sooner
    for (std::size_t i = 0; i <= stored; ++i) {
      const Rin* got = table.find(wrapping[i]);
      ASSERT_NE(got, nullptr) << wrapping[i] << " after " << stored + 1;
      EXPECT_EQ(got->spacing, static_cast<double>(i));
    }
  }
  EXPECT_EQ(table.size(), 2 * wrapping.size());
  // Storing them again finds each past the end and the lines it was pushed
  // through.
  for (std::size_t i = 0; i < wrapping.size(); ++i) table.store(wrapping[i], rin(-static_cast<double>(i), 0, 0));
  EXPECT_EQ(table.size(), 2 * wrapping.size());
  for (std::size_t i = 0; i < wrapping.size(); ++i) EXPECT_EQ(table.lookup(wrapping[i]).spacing, -static_cast<double>(i));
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

TEST(VarTable, ReleaseEmptiesTheTableForReuse) {
  VarTable table;
  const std::string longName(5000, 'k');  // one with a name block of its own
  table.store("a", rin(1, 2, 3));
  table.store("", rin(4, 5, 6));
  table.store(longName, rin(4, 5, 6));
  table.release();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_FALSE(table.contains("a"));
  EXPECT_FALSE(table.contains(""));
  EXPECT_FALSE(table.contains(longName));
  table.store("a", rin(7, 8, 9));
  expectSameRecord(table.lookup("a"), rin(7, 8, 9));
  EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace velto
