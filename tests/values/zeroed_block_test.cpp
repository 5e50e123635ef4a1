// Zeroed blocks: zero bytes in every size class, ownership through moves.
#include "values/zeroed_block.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

// Heap-sized blocks of 256 lengths in a row, above the sizes the allocator
// keeps in per-thread caches, so that their starts fall on every offset the
// heap hands out: each is written whole, its last byte included, while its
// neighbours live. A block that reached one byte past what it took from the
// heap would break the heap's own bookkeeping, which freeing trips over.
TEST(ZeroedBlock, HeapBlocksHoldEveryByteWithoutReachingPastTheirMemory) {
  std::vector<ZeroedBlock> blocks;
  std::vector<std::size_t> sizes;
  for (std::size_t size = 2000; size < 2000 + 4 * 64; ++size) sizes.push_back(size);
  for (const std::size_t size : sizes) blocks.emplace_back(size);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const ZeroedBlock& block = blocks[i];
    ASSERT_EQ(block.size(), sizes[i]);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.as<char>()) % ZeroedBlock::alignment, 0u);
    std::memset(block.as<unsigned char>(), static_cast<int>(0x5A + 2 * (i % 2)), block.size());
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    const auto* bytes = blocks[i].as<unsigned char>();
    const auto want = static_cast<unsigned char>(0x5A + 2 * (i % 2));
    EXPECT_TRUE(std::all_of(bytes, bytes + sizes[i], [want](unsigned char byte) { return byte == want; }));
  }
  // Freed in the order they were taken, then taken again: the heap is whole.
  for (ZeroedBlock& block : blocks) block = ZeroedBlock();
  for (const std::size_t size : sizes) {
    const ZeroedBlock again(size);
    EXPECT_EQ(again.as<unsigned char>()[size - 1], 0);
  }
}

}  // namespace
}  // namespace velto
