// Counting replacements of every form of the global operator new and delete, for the whole
// benchmark program.
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every operator new below raises this total before it asks for memory, so failed requests count
// too, and no delete lowers it. It is atomic because any thread may allocate; relaxed order is
// enough for a plain tally.
std::atomic<uint64_t> allocations{0};
std::atomic<int> traces_left{0};

// While tracing, the call stack of each counted allocation goes to stderr: the way to find
// what a loop that should not allocate still allocates.
void MaybeTrace() {
  if (traces_left.load(std::memory_order_relaxed) <= 0) return;
  // Taken off before the stack is captured, so an operator new reached from inside the tracing
  // uses up the count instead of recursing without end.
  traces_left.fetch_sub(1, std::memory_order_relaxed);
  void* frames[24];
  const int n = backtrace(frames, 24);
  // Writes straight to descriptor 2 (stderr); unlike backtrace_symbols, it does not malloc a
  // string array.
  backtrace_symbols_fd(frames, n, 2);
  write(2, "----\n", 5);
}

void* Allocate(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  MaybeTrace();
  // malloc(0) may return null, which OrThrow would take for a failure, so an empty request gets
  // one byte.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // For size 40 and alignment 32 the rounding gives 71 / 32 * 32 = 64.
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants the size to be a multiple of the alignment.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

// Only the throwing forms pass through here; the nothrow forms hand the null back to their caller.
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace rf::bench {
uint64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}
// Replaces what is left of an earlier request rather than adding to it; 0 turns tracing off.
void TraceNextAllocations(int count) {
  traces_left.store(count, std::memory_order_relaxed);
}
}  // namespace rf::bench

void* operator new(std::size_t size) {
  return OrThrow(Allocate(size));
}
void* operator new[](std::size_t size) {
  return OrThrow(Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return OrThrow(AllocateAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return OrThrow(AllocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}

// free accepts null and takes blocks from both malloc and aligned_alloc, so all the deletes can
// ignore size and alignment.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
