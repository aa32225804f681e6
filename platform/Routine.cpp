#include "platform/Routine.h"

#include <array>
#include <new>
#include <vector>

namespace plk {

namespace {

// Freed routine frames by size in steps of 16 bytes, kept for the next routine of that size on this
// thread (routines start and end on the thread that runs their scene). A deal starting a routine on
// every panel of a large channel took twice as long through the general allocator. Under
// AddressSanitizer every frame goes back to it, so a frame used after its end is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define PLK_POOL_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLK_POOL_FRAMES 0
#endif
#endif
#ifndef PLK_POOL_FRAMES
#define PLK_POOL_FRAMES 1
#endif
constexpr std::size_t kStep = 16;
constexpr std::size_t kPooledUpTo = PLK_POOL_FRAMES ? 1024 : 0;

struct FramePool {
  std::array<std::vector<void*>, kPooledUpTo / kStep> free;
  ~FramePool() {
    for (auto& list : free)
      for (void* frame : list) ::operator delete(frame);
  }
};

FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size > kPooledUpTo) return ::operator new(size);
  auto& list = Pool().free[(size - 1) / kStep];
  if (list.empty()) return ::operator new((size + kStep - 1) / kStep * kStep);
  void* frame = list.back();
  list.pop_back();
  return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (size > kPooledUpTo) {
    ::operator delete(frame);
    return;
  }
  try {
    Pool().free[(size - 1) / kStep].push_back(frame);
  } catch (const std::bad_alloc&) {
    ::operator delete(frame);
  }
}

}  // namespace plk
