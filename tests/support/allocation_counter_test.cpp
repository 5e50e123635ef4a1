// The replaced global operator new behind AllocationCounter, and a check that
// it really counts (a counter that saw nothing would make every
// "allocates nothing" test pass).
#include "support/allocation_counter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;

}  // namespace

// Plain malloc/free underneath; the new handler is honoured so that memory
// exhaustion still ends a run the way the program arranges.
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  for (;;) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// Kept out of line: inlined into a caller, the free() of memory that came
// from operator new reads to g++ as a mismatched pair (-Wmismatched-new-delete),
// although this operator new is malloc underneath.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace velto::test_support {

AllocationCounter::AllocationCounter() {
  allocations = 0;
  counting = true;
}

AllocationCounter::~AllocationCounter() { counting = false; }

std::size_t AllocationCounter::count() const { return allocations; }

namespace {

TEST(AllocationCounter, CountsEveryOperatorNewOnThisThread) {
  const AllocationCounter counter;
  EXPECT_EQ(counter.count(), 0u);
  // Direct calls: unlike new-expressions, the compiler may not drop them.
  void* first = ::operator new(16);
  void* second = ::operator new(1000);
  EXPECT_EQ(counter.count(), 2u);
  ::operator delete(second);
  ::operator delete(first);
}

}  // namespace
}  // namespace velto::test_support
