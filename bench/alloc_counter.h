#pragma once
// Counts heap allocations in the benchmark executable (global operator new is replaced in
// alloc_counter.cpp). Read the count around a steady-state frame to show it allocates nothing.
#include <cstdint>

namespace bench {

uint64_t AllocationCount();

// Allocations made while the scope was open.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  uint64_t count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace bench
