#pragma once
// Heap allocations of the whole benchmark program: alloc_counter.cpp replaces the global operator
// new with one that counts. Read the count before and after the code under measurement; the
// difference is what that code allocated (single-threaded benchmarks only).
#include <cstdint>

namespace rf::bench {

uint64_t AllocationCount();
// Prints the call stacks of the next `count` allocations to stderr (finding stray allocations).
void TraceNextAllocations(int count);

// Allocations made while it was alive.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  uint64_t Count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_ = 0;
};

}  // namespace rf::bench
