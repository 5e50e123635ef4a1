// Zero-filled blocks: pages of their own for large ones where the platform
// maps them, calloc for the rest.
#include "values/zeroed_block.hpp"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "base/exit_path.hpp"
#include "platform/zeroed_pages.hpp"

namespace velto {

ZeroedBlock::ZeroedBlock(std::size_t size) : size_(size) {
  if (size == 0) return;
  if (size >= zeroedPagesMinimum()) {
    data_ = mapZeroedPages(size);
    if (data_ == nullptr) outOfMemory();
    return;
  }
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
  if (heap_ == nullptr && data_ != nullptr) unmapZeroedPages(data_, size_);
  std::free(heap_);
  data_ = nullptr;
  heap_ = nullptr;
  size_ = 0;
}

}  // namespace velto
