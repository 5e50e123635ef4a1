// Zero-filled blocks of memory for the variable table's arrays.
#pragma once

#include <cstddef>
#include <utility>

namespace velto {

// A block of `size` zero bytes, freed with its owner. On Linux a block of
// 2 MiB or more is mapped straight from the system: fresh pages are zero
// already, so no pass clears them, and it is aligned to and backed by huge
// pages where the system allows it. A table of a million names then costs a
// few thousand page faults and a few dozen TLB entries instead of tens of
// thousands, which is most of what a new name costs at that size. Smaller
// blocks, and every block elsewhere, come from calloc.
//
// Every block starts on a cache line (64 bytes). Holds objects of
// implicit-lifetime types only (plain structs) aligned to at most that,
// whose all-zero bytes are their starting value.
class ZeroedBlock {
 public:
  ZeroedBlock() = default;
  // Ends the run with "out of memory" when the memory is refused.
  explicit ZeroedBlock(std::size_t size);
  ~ZeroedBlock() { release(); }

  static constexpr std::size_t alignment = 64;

  ZeroedBlock(ZeroedBlock&& other) noexcept { *this = std::move(other); }
  ZeroedBlock& operator=(ZeroedBlock&& other) noexcept;
  ZeroedBlock(const ZeroedBlock&) = delete;
  ZeroedBlock& operator=(const ZeroedBlock&) = delete;

  template <class T>
  T* as() const {
    return static_cast<T*>(data_);
  }
  std::size_t size() const { return size_; }

 private:
  void release();

  void* data_{nullptr};
  void* heap_{nullptr};  // what calloc returned, for a block from the heap
  std::size_t size_{0};
};

}  // namespace velto
