// The variable table's storage: names of every length and byte, replacement,
// and growth through many capacities.
#include "values/var_table.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "values/name_hash.hpp"

namespace velto {
namespace {

using namespace std::string_literals;

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void expectRecord(const VarTable& table, const std::string& name, const Rin& want) {
  SCOPED_TRACE("name of " + std::to_string(name.size()) + " bytes");
  const Rin* got = table.find(name);
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(sameBits(got->spacing, want.spacing));
  EXPECT_TRUE(sameBits(got->emphasis, want.emphasis));
  EXPECT_EQ(got->depth, want.depth);
}

TEST(VarTableStorage, KeepsNamesOfEveryLengthApart) {
  // Lengths around 16-byte hash blocks, around the inline limit (39), and
  // beyond the size that gets a name block of its own.
  const std::vector<std::string> names = {
      ""s,           "a"s,           "\0"s,           "\0\0"s,           "a\0"s,          "abc"s,
      "abcd"s,       "abcdefg"s,     "abcdefgh"s,     "abcdefghijklmno"s, "abcdefghijklmnop"s,
      "abcdefghijklmnopq"s,          std::string(31, 'x'), std::string(32, 'x'), std::string(33, 'x'),
      std::string(38, 'x'),          std::string(39, 'x'), std::string(40, 'x'), std::string(41, 'x'),
      std::string(8191, 'y'),        std::string(8192, 'y'), std::string(9000, 'y'),
      std::string(100000, 'z'),      "\xff\xfe\x80"s, "name "s,         " name"s,          "Name"s};
  VarTable table;
  for (std::size_t i = 0; i < names.size(); ++i) {
    table.store(names[i], rin(static_cast<double>(i), -0.0, static_cast<std::int64_t>(i)));
  }
  EXPECT_EQ(table.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    expectRecord(table, names[i], rin(static_cast<double>(i), -0.0, static_cast<std::int64_t>(i)));
  }
  for (const std::string& absent : {"ab"s, "abcdefghijklmn"s, std::string(34, 'x'), std::string(8193, 'y'),
                                    "\0\0\0"s, "name"s}) {
    SCOPED_TRACE(absent.size());
    EXPECT_EQ(table.find(absent), nullptr);
    EXPECT_FALSE(table.contains(absent));
  }
}

TEST(VarTableStorage, ManyNamesSurviveGrowthAndReplacement) {
  VarTable table;
  const auto nameOf = [](int i) { return (i % 2 == 0 ? "v"s : "a_name_longer_than_the_thirty_nine_bytes_kept_inline_"s) + std::to_string(i); };
  constexpr int count = 100000;
  for (int i = 0; i < count; ++i) table.store(nameOf(i), rin(i, 0.5, i));
  // Replace every third record; the number of entries stays the same.
  for (int i = 0; i < count; i += 3) table.store(nameOf(i), rin(-i, 0.25, -i));
  EXPECT_EQ(table.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Rin* got = table.find(nameOf(i));
    ASSERT_NE(got, nullptr) << nameOf(i);
    const bool replaced = i % 3 == 0;
    EXPECT_EQ(got->depth, replaced ? -i : i) << nameOf(i);
    EXPECT_EQ(got->emphasis, replaced ? 0.25 : 0.5) << nameOf(i);
  }
  EXPECT_FALSE(table.contains(nameOf(count)));
}

TEST(VarTableStorage, FindsNamesWhoseProbesWrapRoundTheIndex) {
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
}

TEST(VarTableStorage, ReleaseEmptiesTheTableForReuse) {
  VarTable table;
  table.store("kept", rin(1, 2, 3));
  table.store(std::string(5000, 'k'), rin(4, 5, 6));
  table.release();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_FALSE(table.contains("kept"));
  EXPECT_FALSE(table.contains(std::string(5000, 'k')));
  table.store("kept", rin(7, 8, 9));
  expectRecord(table, "kept", rin(7, 8, 9));
}

TEST(VarTableStorage, LookupOfAnAbsentNameRaisesKeyError) {
  VarTable table;
  table.store("a", rin(1, 1, 1));
  try {
    table.lookup("a\0b"s);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind, "KeyError");
    EXPECT_EQ(failure.message, "key not found: a\0b"s);
  }
}

}  // namespace
}  // namespace velto
