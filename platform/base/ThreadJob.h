#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

#include "platform/base/BackgroundJob.h"

namespace plk {

// A piece of blocking work (finishing a file) on a thread of its own, awaited with Background. What the
// work throws is kept for the main thread (Error()): on the worker it would end the process.
class ThreadJob : public BackgroundJob {
 public:
  explicit ThreadJob(std::function<void()> work)
      : _thread([this, work = std::move(work)] {
          try {
            work();
          } catch (...) {
            _error = std::current_exception();
          }
          _done = true;
        }) {}
  ~ThreadJob() override { Wait(); }
  ThreadJob(const ThreadJob&) = delete;
  ThreadJob& operator=(const ThreadJob&) = delete;

  bool Done() const override { return _done; }
  std::exception_ptr Error() const override { return _done ? _error : nullptr; }
  void Wait() const override {
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
  }

 private:
  std::exception_ptr _error;  // written before _done, read only after it
  std::atomic<bool> _done{false};
  mutable std::thread _thread;
};

}  // namespace plk
