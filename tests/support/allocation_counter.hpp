// Counting the heap allocations a stretch of code makes on this thread.
#pragma once

#include <cstddef>

namespace velto::test_support {

// Counts calls of the global operator new made on this thread while the
// counter lives. The unit-test binary replaces operator new for this (see
// allocation_counter_test.cpp); counters do not nest.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  std::size_t count() const;
};

}  // namespace velto::test_support
