// Fresh zero pages straight from the system, for large zeroed blocks.
#pragma once

#include <cstddef>

namespace velto {

// The smallest block worth mapping as pages of its own: below it a block
// would waste most of a page it is aligned to. SIZE_MAX where blocks are
// not mapped (Windows): every block then comes from the heap.
std::size_t zeroedPagesMinimum();

// Maps at least `size` bytes of zero pages, aligned to zeroedPagesMinimum
// and advised to be backed by huge pages where the system allows it; null
// when the system refuses (or the size cannot be mapped at all).
void* mapZeroedPages(std::size_t size);

// Gives back a mapping that mapZeroedPages made for `size` bytes.
void unmapZeroedPages(void* block, std::size_t size);

}  // namespace velto
