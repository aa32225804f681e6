#include "platform/base/JobPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace plk {
namespace {

using namespace std::chrono_literals;

TEST(JobPool, AJobRunsOnAWorkerAndItsHandleWaitsForIt) {
  JobPool pool(2);
  std::thread::id ranOn;
  std::promise<void> started;
  bool finished = false;
  {
    JobPool::Job job(pool, [&] {
      ranOn = std::this_thread::get_id();
      started.set_value();
      std::this_thread::sleep_for(30ms);
      finished = true;
    });
    EXPECT_EQ(started.get_future().wait_for(5s), std::future_status::ready) << "no worker took it";
  }
  EXPECT_TRUE(finished) << "the handle went before its work ended";
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// With every worker busy, waiting for a job still queued runs it on the waiting thread, so a wait never
// depends on a worker coming free; the workers never run it a second time.
TEST(JobPool, WaitingForAQueuedJobRunsItOnTheWaitingThread) {
  JobPool pool(1);
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  JobPool::Job busy(pool, [opened] { opened.wait_for(5s); });
  std::atomic<int> runs = 0;
  std::thread::id ranOn;
  JobPool::Job queued(pool, [&] {
    ++runs;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_FALSE(queued.Done());
  queued.Wait();
  EXPECT_TRUE(queued.Done());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  open.set_value();
  busy.Wait();
  EXPECT_EQ(runs, 1);
}

// A job that shares work out to its own pool finishes even when it holds the only worker.
TEST(JobPool, AJobMayWaitForJobsOfItsOwnPool) {
  JobPool pool(1);
  std::atomic<int> sum = 0;
  JobPool::Job outer(pool, [&] { pool.ForEach(16, [&](std::size_t i) { sum += static_cast<int>(i); }); });
  outer.Wait();
  EXPECT_EQ(outer.Error(), nullptr);
  EXPECT_EQ(sum, 120);
}

// The system may give no thread at all: the pool then runs each job where it is given.
TEST(JobPool, APoolWithoutWorkersRunsEachJobWhereItIsGiven) {
  JobPool none(0);
  std::thread::id ranOn;
  JobPool::Job job(none, [&] { ranOn = std::this_thread::get_id(); });
  EXPECT_TRUE(job.Done());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  int calls = 0;
  none.ForEach(5, [&](std::size_t) { ++calls; });
  EXPECT_EQ(calls, 5);
  std::thread::id submittedOn;
  none.Submit([&] { submittedOn = std::this_thread::get_id(); });
  EXPECT_EQ(submittedOn, std::this_thread::get_id()) << "work nobody waits for did not run where given";
}

// Work nobody waits for still ends before the pool does, including what is still queued when the
// destruction begins: what it uses may go right after.
TEST(JobPool, SubmittedWorkEndsBeforeThePoolsDestructionReturns) {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> ran = 0;
  std::thread opener;
  {
    JobPool pool(1);
    pool.Submit([opened, &ran] {
      opened.wait();
      ++ran;
    });
    for (int i = 0; i < 5; ++i)
      pool.Submit([&ran] {
        std::this_thread::sleep_for(2ms);
        ++ran;
      });
    EXPECT_EQ(ran, 0) << "the only worker is held up";
    // Lets the worker go while the pool below is being destroyed, with the rest still queued.
    opener = std::thread([&] {
      std::this_thread::sleep_for(20ms);
      open.set_value();
    });
  }
  EXPECT_EQ(ran, 6);
  opener.join();
}

// What a job throws is its outcome, told once it is done; on the worker it would end the process.
TEST(JobPool, WhatAJobThrowsIsKeptForItsWaiter) {
  JobPool pool(1);
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  JobPool::Job failing(pool, [opened] {
    opened.wait();
    throw std::runtime_error("the disk is gone");
  });
  EXPECT_EQ(failing.Error(), nullptr) << "nothing to tell before it is done";
  open.set_value();
  failing.Wait();
  ASSERT_NE(failing.Error(), nullptr);
  try {
    std::rethrow_exception(failing.Error());
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the disk is gone");
  }
}

TEST(JobPool, ForEachCallsEveryIndexOnceSharedWithTheWorkers) {
  struct Case {
    const char* name;
    int workers;
    std::size_t count;
    bool shared;  // more than one thread took part
  };
  const Case cases[] = {
      {"nothing to do", 3, 0, false},
      {"one item, done by the caller", 3, 1, false},
      {"many items", 3, 100, true},
      {"no workers", 0, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobPool pool(c.workers);
    std::vector<std::atomic<int>> calls(c.count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    pool.ForEach(c.count, [&](std::size_t i) {
      ++calls[i];
      {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(1ms);
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(calls[i], 1) << i;
    EXPECT_EQ(threads.size() > 1, c.shared) << threads.size() << " threads";
  }
}

// ForEach returns only once nothing of it runs any more, then throws the first exception: nothing it
// started touches the caller's data afterwards.
TEST(JobPool, ForEachThrowsWhatAnItemThrewOnceAllHaveStopped) {
  JobPool pool(3);
  std::atomic<int> running = 0;
  std::atomic<int> calls = 0;
  bool threw = false;
  try {
    pool.ForEach(200, [&](std::size_t i) {
      ++running;
      ++calls;
      std::this_thread::sleep_for(1ms);
      --running;
      if (i == 7) throw std::runtime_error("item seven");
    });
  } catch (const std::runtime_error& e) {
    threw = true;
    EXPECT_STREQ(e.what(), "item seven");
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(running, 0);
  const int after = calls;
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls, after) << "work went on after ForEach returned";
  EXPECT_LT(after, 200) << "the items after the failure were still all run";
}

}  // namespace
}  // namespace plk
