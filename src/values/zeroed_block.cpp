// Zero-filled blocks: huge pages from mmap for large ones on Linux, calloc
// for the rest.
#include "values/zeroed_block.hpp"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/exit_path.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velto {
namespace {

#if defined(__linux__)
// The huge page size of x86-64 and of most arm64 kernels. Blocks from this
// size on are mapped whole and aligned to it; smaller ones would waste most
// of a huge page.
constexpr std::size_t hugePage = std::size_t{2} << 20;

std::size_t mappedSize(std::size_t size) { return (size + hugePage - 1) & ~(hugePage - 1); }

// Maps `size` (a multiple of hugePage) bytes aligned to hugePage: more is
// mapped, then the ends that break the alignment are given back.
void* mapAligned(std::size_t size) {
  const std::size_t spare = hugePage;
  void* mapped = mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + hugePage - 1) & ~std::uintptr_t{hugePage - 1};
  const std::size_t head = aligned - start;
  if (head != 0) munmap(mapped, head);
  if (spare - head != 0) munmap(reinterpret_cast<void*>(aligned + size), spare - head);
  void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off or exhausted, small pages serve.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}
#endif

}  // namespace

ZeroedBlock::ZeroedBlock(std::size_t size) : size_(size) {
  if (size == 0) return;
#if defined(__linux__)
  if (size >= hugePage) {
    if (size > SIZE_MAX - 2 * hugePage) outOfMemory();
    data_ = mapAligned(mappedSize(size));
    if (data_ == nullptr) outOfMemory();
    return;
  }
#endif
  // calloc promises less alignment: take a little more and start at the
  // first cache line inside.
  if (size > SIZE_MAX - alignment) outOfMemory();
  heap_ = std::calloc(size + alignment - 1, 1);
  if (heap_ == nullptr) outOfMemory();
  const auto start = reinterpret_cast<std::uintptr_t>(heap_);
  data_ = reinterpret_cast<void*>((start + alignment - 1) & ~std::uintptr_t{alignment - 1});
}

ZeroedBlock& ZeroedBlock::operator=(ZeroedBlock&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    heap_ = std::exchange(other.heap_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ZeroedBlock::release() {
#if defined(__linux__)
  if (heap_ == nullptr && data_ != nullptr) munmap(data_, mappedSize(size_));
#endif
  std::free(heap_);
  data_ = nullptr;
  heap_ = nullptr;
  size_ = 0;
}

}  // namespace velto
