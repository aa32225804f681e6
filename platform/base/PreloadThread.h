#pragma once

#include <mutex>
#include <thread>
#include <utility>

namespace plk {

// Start-up work run once on a thread of its own (loading a library the game needs soon). Kept as a
// function-local static made after what the work touches, it is joined when the process ends, so the
// thread never outlives that.
class PreloadThread {
 public:
  PreloadThread() = default;
  ~PreloadThread() {
    if (_thread.joinable()) _thread.join();
  }
  PreloadThread(const PreloadThread&) = delete;
  PreloadThread& operator=(const PreloadThread&) = delete;

  template <typename Work>
  void StartOnce(Work&& work) {
    std::call_once(_once, [&] { _thread = std::thread(std::forward<Work>(work)); });
  }

 private:
  std::once_flag _once;
  std::thread _thread;
};

}  // namespace plk
