// Zeroed blocks: zero bytes in every size class, ownership through moves.
#include "values/zeroed_block.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace velto {
namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

TEST(ZeroedBlock, EverySizeIsZeroAndWritable) {
  // Heap sizes, and the page-mapped sizes around the 2 MiB huge page.
  for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, 2 * MiB - 1, 2 * MiB, 2 * MiB + 1, 5 * MiB}) {
    SCOPED_TRACE(size);
    const ZeroedBlock block(size);
    ASSERT_NE(block.as<unsigned char>(), nullptr);
    EXPECT_EQ(block.size(), size);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.as<char>()) % ZeroedBlock::alignment, 0u);
    auto* bytes = block.as<unsigned char>();
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char byte) { return byte == 0; }));
    bytes[size - 1] = 2;
    bytes[0] = 1;
    EXPECT_EQ(bytes[size - 1], size == 1 ? 1 : 2);
  }
}

TEST(ZeroedBlock, MovesHandOverTheMemory) {
  ZeroedBlock first(3 * MiB);
  first.as<char>()[0] = 'x';
  ZeroedBlock second(std::move(first));
  EXPECT_EQ(first.as<char>(), nullptr);
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(second.as<char>()[0], 'x');

  ZeroedBlock third(16);
  third = std::move(second);  // frees the 16 bytes, takes the 3 MiB
  EXPECT_EQ(third.size(), 3 * MiB);
  EXPECT_EQ(third.as<char>()[0], 'x');
  third = ZeroedBlock();
  EXPECT_EQ(third.as<char>(), nullptr);
  EXPECT_EQ(ZeroedBlock(0).as<char>(), nullptr);
}

}  // namespace
}  // namespace velto
