#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace plk {

// Work handed from other threads to the main thread: any thread posts, the scene runs what was posted
// at one fixed point of its frame. Once closed (the scene ended) posts are dropped, so a worker that
// finishes late touches nothing that is gone.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Main thread: runs what was posted before this call, in posting order. Work posted meanwhile waits
  // for the next call.
  void Drain();
  void Close();
  bool Empty() const;

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _posted;
  bool _closed = false;
};

}  // namespace plk
