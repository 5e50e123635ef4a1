// Word loads and the one word trick built on them that earned its place: the
// name hash reads a name of up to 16 bytes as two words that overlap. Names
// of every size from 0 to 40 cover no overlap, every overlap, the 16-byte
// blocks and their tails.
#include "base/bytes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "values/name_hash.hpp"

namespace velto {
namespace {

TEST(Bytes, LoadsReadTheFirstByteAsTheLowestAtAnyAlignment) {
  const std::string bytes = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b";
  for (std::size_t offset = 0; offset + 8 <= bytes.size(); ++offset) {
    SCOPED_TRACE(offset);
    std::uint64_t want = 0;
    for (std::size_t i = 8; i > 0; --i) want = (want << 8) | static_cast<unsigned char>(bytes[offset + i - 1]);
    EXPECT_EQ(load64(bytes.data() + offset), want);
    EXPECT_EQ(load32(bytes.data() + offset), static_cast<std::uint32_t>(want));
  }
}

// For each size: changing any one byte, in either of two ways, changes the
// hash, and no two of all the names share one (a name and the one a byte
// longer included). A byte that a load misses shows up here.
TEST(Bytes, EveryByteOfANameAndItsLengthReachTheHashForSizes0To40) {
  std::set<std::uint64_t> seen;
  std::size_t names = 0;
  for (std::size_t size = 0; size <= 40; ++size) {
    SCOPED_TRACE(size);
    std::string name(size, '\0');
    for (std::size_t i = 0; i < size; ++i) name[i] = static_cast<char>('a' + i % 26);
    const std::uint64_t hash = hashName(name);
    seen.insert(hash);
    ++names;
    for (std::size_t i = 0; i < size; ++i) {
      for (const char replacement : {'\0', '\xff'}) {
        std::string changed = name;
        changed[i] = replacement;
        EXPECT_NE(hashName(changed), hash) << "byte " << i;
        seen.insert(hashName(changed));
        ++names;
      }
    }
  }
  // No two of all these names, of any sizes, share a hash.
  EXPECT_EQ(seen.size(), names);
}

}  // namespace
}  // namespace velto
