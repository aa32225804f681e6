#include "platform/core/Background.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/base/JobPool.h"

namespace plk {
namespace {

// A job that a worker thread of the test finishes when told to; it counts the waits it was given.
class Job : public BackgroundJob {
 public:
  ~Job() override {
    if (_worker.joinable()) _worker.join();
  }
  bool Done() const override {
    std::lock_guard lock(_mutex);
    return _done;
  }
  void Wait() const override {
    std::unique_lock lock(_mutex);
    ++waits;
    _changed.wait(lock, [this] { return _done; });
  }
  // Finishes on a worker thread a little later, so a waiter really waits.
  void FinishSoon() {
    _worker = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Finish();
    });
  }
  void Finish() {
    std::lock_guard lock(_mutex);
    _done = true;
    _changed.notify_all();
  }

  mutable int waits = 0;

 private:
  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  bool _done = false;
  std::thread _worker;
};

class Owner : public Component {};

Routine AwaitJob(Scene& scene, const Job& job, std::int64_t& resumedAt) {
  co_await Background{scene, job};
  resumedAt = scene.FrameCount();
}

class BackgroundTest : public ::testing::Test {
 protected:
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  Owner& owner = scene.CreateObject("O").AddComponent<Owner>();
  Job job;
  std::int64_t resumedAt = -1;
};

TEST_F(BackgroundTest, WithoutRealTimeTheFrameThatAsksWaitsForTheResult) {
  scene.Step(0.1);
  job.FinishSoon();
  owner.StartCoroutine(AwaitJob(scene, job, resumedAt));
  EXPECT_EQ(resumedAt, 1) << "continued in the frame that asked";
  EXPECT_EQ(job.waits, 1);
}

TEST_F(BackgroundTest, InRealTimeItLooksOnceAFrameAndNeverBlocks) {
  scene.realTime = true;
  owner.StartCoroutine(AwaitJob(scene, job, resumedAt));
  for (int i = 0; i < 3; ++i) scene.Step(0.1);
  EXPECT_EQ(resumedAt, -1);
  job.Finish();
  scene.Step(0.1);
  EXPECT_EQ(resumedAt, 4) << "the first frame after it was done";
  EXPECT_EQ(job.waits, 0);
}

TEST_F(BackgroundTest, AJobDoneAlreadyContinuesAtOnceEitherWay) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime);
    scene.realTime = realTime;
    Job finished;
    finished.Finish();
    resumedAt = -1;
    scene.Step(0.1);
    owner.StartCoroutine(AwaitJob(scene, finished, resumedAt));
    EXPECT_EQ(resumedAt, scene.FrameCount());
  }
}

Routine AwaitPoolJob(Scene& scene, const JobPool::Job& job, bool& wentOn) {
  co_await Background{scene, job};
  wentOn = true;
}

// What a worker throws would end the process there; it ends the routine that awaits the job instead,
// as one line of the log, whether the frame waited for the job or looked once a frame.
TEST_F(BackgroundTest, AJobThatThrowsEndsTheRoutineThatAwaitsItEitherWay) {
  for (bool realTime : {false, true}) {
    SCOPED_TRACE(realTime);
    scene.realTime = realTime;
    log.Clear();
    bool wentOn = false;
    {
      JobPool::Job failing(*scene.services.jobs, [] { throw std::runtime_error("the disk is gone"); });
      owner.StartCoroutine(AwaitPoolJob(scene, failing, wentOn));
      failing.Wait();
      scene.Step(0.1);
      EXPECT_EQ(scene.RunningRoutines(), 0);
    }
    EXPECT_FALSE(wentOn);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
    EXPECT_EQ(log.Lines()[0].text, "Routine of Owner on O failed: the disk is gone");
  }
}

}  // namespace
}  // namespace plk
