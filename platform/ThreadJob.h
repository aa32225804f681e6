#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/BackgroundJob.h"

namespace plk {

// A piece of blocking work (finishing a file) on a thread of its own, awaited with Background.
class ThreadJob : public BackgroundJob {
 public:
  explicit ThreadJob(std::function<void()> work)
      : _thread([this, work = std::move(work)] {
          work();
          _done = true;
        }) {}
  ~ThreadJob() override { Wait(); }
  ThreadJob(const ThreadJob&) = delete;
  ThreadJob& operator=(const ThreadJob&) = delete;

  bool Done() const override { return _done; }
  void Wait() const override {
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
  }

 private:
  std::atomic<bool> _done{false};
  mutable std::thread _thread;
};

}  // namespace plk
