#pragma once

#include <exception>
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
  using Failed = std::function<void(std::exception_ptr)>;
  // Main thread: runs what was posted before this call, in posting order. Work posted meanwhile waits
  // for the next call. A piece of work that throws is handed to `failed` and the rest still runs.
  void Drain(const Failed& failed);
  void Close();
  bool Empty() const;

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _posted;
  bool _closed = false;
};

}  // namespace plk
