#include "platform/base/JobPool.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace plk {

JobPool::JobPool(int workers) {
  try {
    for (int i = 0; i < workers; ++i) _workers.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to spare: the pool goes on with the workers it has.
  }
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _queued.notify_all();
  for (std::thread& worker : _workers) worker.join();
}

void JobPool::Work() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _queued.wait(lock, [this] { return _stopping || !_queue.empty(); });
    if (_queue.empty()) return;
    const Job* job = _queue.front();
    _queue.pop_front();
    job->_taken = true;
    const bool owned = job->_owned;  // a handle's job may be gone once it has run
    lock.unlock();
    job->Run();
    if (owned) delete job;
    lock.lock();
  }
}

void JobPool::Submit(std::function<void()> work) {
  if (_workers.empty()) {
    work();
    return;
  }
  new Job(*this, std::move(work), true);  // queued; the worker that runs it deletes it
}

JobPool::Job::Job(JobPool& pool, std::function<void()> work, bool owned)
    : _pool(pool), _owned(owned), _work(std::move(work)) {
  if (pool._workers.empty()) {
    _taken = true;
    Run();
    return;
  }
  {
    std::lock_guard lock(pool._mutex);
    pool._queue.push_back(this);
  }
  pool._queued.notify_one();
}

void JobPool::Job::Run() const {
  try {
    _work();
  } catch (...) {
    _error = std::current_exception();
  }
  // What the work holds goes now, on the thread that ran it, not with the handle.
  _work = nullptr;
  {
    std::lock_guard lock(_pool._mutex);
    _done.store(true, std::memory_order_release);
  }
  // The job may be gone from here on: its waiter returns as soon as the lock is free.
  _pool._finished.notify_all();
}

void JobPool::Job::Wait() const {
  std::unique_lock lock(_pool._mutex);
  if (_taken) {
    _pool._finished.wait(lock, [this] { return Done(); });
    return;
  }
  _taken = true;
  _pool._queue.erase(std::find(_pool._queue.begin(), _pool._queue.end(), this));
  lock.unlock();
  Run();
}

void JobPool::ForEach(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  const auto share = [&] {
    try {
      for (std::size_t i = next++; i < count; i = next++) work(i);
    } catch (...) {
      next = count;  // after a failure nobody takes another item
      throw;
    }
  };
  std::vector<std::unique_ptr<Job>> helpers;
  for (std::size_t h = 0; h + 1 < count && h < _workers.size(); ++h)
    helpers.push_back(std::make_unique<Job>(*this, share));
  std::exception_ptr error;
  try {
    share();
  } catch (...) {
    error = std::current_exception();
  }
  for (const auto& helper : helpers) {
    helper->Wait();
    if (!error) error = helper->Error();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace plk
