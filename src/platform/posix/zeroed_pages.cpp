// Zero pages through mmap(2), aligned to a huge page.
#include "platform/zeroed_pages.hpp"

#include <cstdint>

#include <sys/mman.h>

namespace velto {
namespace {

// The huge page size of x86-64 and of most arm64 kernels. Blocks from this
// size on are mapped whole and aligned to it; smaller ones would waste most
// of a huge page.
constexpr std::size_t hugePage = std::size_t{2} << 20;

std::size_t mappedSize(std::size_t size) { return (size + hugePage - 1) & ~(hugePage - 1); }

}  // namespace

std::size_t zeroedPagesMinimum() { return hugePage; }

// More is mapped, then the ends that break the alignment are given back.
void* mapZeroedPages(std::size_t size) {
  if (size > SIZE_MAX - 2 * hugePage) return nullptr;
  const std::size_t mapped = mappedSize(size);
  const std::size_t spare = hugePage;
  void* whole = mmap(nullptr, mapped + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (whole == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(whole);
  const std::uintptr_t aligned = (start + hugePage - 1) & ~std::uintptr_t{hugePage - 1};
  const std::size_t head = aligned - start;
  if (head != 0) munmap(whole, head);
  if (spare - head != 0) munmap(reinterpret_cast<void*>(aligned + mapped), spare - head);
  void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off or exhausted, small pages serve.
  madvise(block, mapped, MADV_HUGEPAGE);
#endif
  return block;
}

void unmapZeroedPages(void* block, std::size_t size) { munmap(block, mappedSize(size)); }

}  // namespace velto
