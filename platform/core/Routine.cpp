#include "platform/core/Routine.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace plk {

namespace {

// Freed routine frames by size in steps of 16 bytes, kept for the next routine of that size. A deal starting
// a routine on every panel of a large channel took twice as long through the general allocator. Under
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

// One for the process, not one per thread: a thread's own would register its clean-up with the loader,
// which waits while a library loads, and a scene's first routine starts as FFmpeg does.
// It is never destroyed, so a routine that ends while the process exits still has it.
struct FramePool {
  std::mutex mutex;
  std::array<std::vector<void*>, kPooledUpTo / kStep> free;
};

FramePool& Pool() {
  static FramePool* pool = new FramePool;
  return *pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  if (size > kPooledUpTo) return ::operator new(size);
  FramePool& pool = Pool();
  {
    std::lock_guard lock(pool.mutex);
    if (auto& list = pool.free[(size - 1) / kStep]; !list.empty()) {
      void* frame = list.back();
      list.pop_back();
      return frame;
    }
  }
  return ::operator new((size + kStep - 1) / kStep * kStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (size > kPooledUpTo) {
    ::operator delete(frame);
    return;
  }
  FramePool& pool = Pool();
  try {
    std::lock_guard lock(pool.mutex);
    pool.free[(size - 1) / kStep].push_back(frame);
  } catch (const std::bad_alloc&) {
    ::operator delete(frame);
  }
}

}  // namespace plk
