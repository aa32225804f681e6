#pragma once

#include <exception>

#include "platform/base/BackgroundJob.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace plk {

// `co_await Background{scene, job}` in a routine: continues once the job is done. Without real time
// (headless runs, tests) it waits for the job inside the frame that asked, so a run gives the same
// result on every machine; in real time (the window) it looks once a frame and never holds one up.
// The job must outlive the wait (keep it in the routine). A job that ended by an exception throws it
// here, ending the routine as any exception does.
class Background {
 public:
  Background(const Scene& scene, const BackgroundJob& job) : _realTime(scene.realTime), _job(job) {}

  bool await_ready() const {
    if (!_realTime) _job.Wait();
    return _job.Done();
  }
  void await_suspend(Routine::Handle h) const {
    const BackgroundJob* job = &_job;
    h.promise().wait = {Routine::Wait::Kind::Until, 0, 0, [job] { return job->Done(); }, 0};
  }
  void await_resume() const {
    if (std::exception_ptr error = _job.Error()) std::rethrow_exception(error);
  }

 private:
  bool _realTime;
  const BackgroundJob& _job;
};

}  // namespace plk
