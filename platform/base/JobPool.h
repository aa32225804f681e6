#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/BackgroundJob.h"

namespace plk {

// The run's few worker threads for blocking work (writing a save, finishing a recording, reading the
// pictures). Whoever runs the game makes one at the start and hands it to what needs it; it is joined at
// the end, and every job given to it has ended before then: a job's handle waits for it, and the pool
// finishes the work given to Submit before its destruction returns. Workers take the jobs in the order
// they were given.
class JobPool {
 public:
  static constexpr int kWorkers = 3;

  // Starts the workers; as many as the system gives, none at all meaning every job runs where it is given.
  explicit JobPool(int workers = kWorkers);
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // One piece of work given to the pool, awaited with Background. Its destruction waits for the work, so
  // the work may use what the owner of the handle holds. What the work throws is kept for the main
  // thread (Error()); on the worker it would end the process.
  class Job : public BackgroundJob {
   public:
    Job(JobPool& pool, std::function<void()> work) : Job(pool, std::move(work), false) {}
    ~Job() override { Wait(); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    bool Done() const override { return _done.load(std::memory_order_acquire); }
    // A job that no worker has taken yet runs here, on the waiting thread, so waiting never depends on
    // a worker coming free (a job may wait for jobs of its own pool).
    void Wait() const override;
    std::exception_ptr Error() const override { return Done() ? _error : nullptr; }

   private:
    friend class JobPool;
    // An owned job is Submit's: nobody holds a handle, and the worker that runs it deletes it.
    Job(JobPool& pool, std::function<void()> work, bool owned);
    // Runs the work, lets it go and tells the waiters; the pool's lock is not held.
    void Run() const;

    JobPool& _pool;
    const bool _owned;
    mutable std::function<void()> _work;
    mutable std::exception_ptr _error;  // written before _done, read only after it
    mutable bool _taken = false;        // by a worker or a waiter; under the pool's lock
    mutable std::atomic<bool> _done{false};
  };

  // Work nobody waits for (letting go of something slow to close): it runs on a worker, or here without
  // workers, and ends before the pool's destruction returns, so it may use what outlives the pool. It
  // must not throw, as nobody would hear of it.
  void Submit(std::function<void()> work);

  // Calls work(0) ... work(count - 1), each once, shared between the calling thread and the workers, and
  // returns when all have returned. Once one throws no further item starts, and the first exception is
  // thrown here when the others have returned.
  void ForEach(std::size_t count, const std::function<void(std::size_t)>& work);

 private:
  void Work();

  std::mutex _mutex;
  std::condition_variable _queued;
  std::condition_variable _finished;
  std::deque<const Job*> _queue;
  bool _stopping = false;
  std::vector<std::thread> _workers;
};

}  // namespace plk
