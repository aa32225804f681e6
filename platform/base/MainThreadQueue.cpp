/*
 * Swaps posted work out under the lock, then runs or drops it unlocked, so work may itself call
 * Post.
 */
#include "platform/base/MainThreadQueue.h"

namespace plk {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(_mutex);
  if (!_closed) _posted.push_back(std::move(work));
}

void MainThreadQueue::Drain(const Failed& failed) {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(_mutex);
    due.swap(_posted);
  }
  for (auto& work : due) {
    try {
      work();
    } catch (...) {
      failed(std::current_exception());
    }
  }
}

void MainThreadQueue::Close() {
  // Declared before the lock, so it is destroyed after unlocking and what the work holds may still
  // use the queue.
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(_mutex);
  _closed = true;
  dropped.swap(_posted);
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(_mutex);
  return _posted.empty();
}

}  // namespace plk
