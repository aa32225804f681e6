/*
 * Puts malloc and free behind the global operator new and delete of the whole binary, with a
 * countdown per thread that makes one chosen allocation throw. The array and nothrow forms call
 * the plain operator new, so they count towards the failure too.
 */
#include "tests/support/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long countdown = -1;
thread_local bool failed = false;
}  // namespace

namespace plk::test {

void FailAllocation(long n) {
  failed = false;
  countdown = n;
}

bool AllocationFailed() {
  countdown = -1;
  return failed;
}

}  // namespace plk::test

void* operator new(std::size_t size) {
  // With n = 2, two allocations pass and the third finds 0 and throws; the decrement then leaves
  // -1, which disarms the countdown.
  if (countdown >= 0 && countdown-- == 0) {
    failed = true;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like a full heap.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
  return ::operator new(size);
}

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

// The nothrow forms too, or their blocks would come from another allocator than the one freeing them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
