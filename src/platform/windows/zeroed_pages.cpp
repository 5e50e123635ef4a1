// No page mapping: every zeroed block comes from the heap.
#include "platform/zeroed_pages.hpp"

#include <cstdint>

namespace velto {

std::size_t zeroedPagesMinimum() { return SIZE_MAX; }

void* mapZeroedPages(std::size_t) { return nullptr; }

void unmapZeroedPages(void*, std::size_t) {}

}  // namespace velto
