#pragma once

#include <exception>

namespace plk {

// Work that completes in the background (a save being written, a recording being finished, a web
// request); the main thread only asks whether it is done, or waits for it.
class BackgroundJob {
 public:
  virtual ~BackgroundJob() = default;
  virtual bool Done() const = 0;
  // Blocks until done (bounded by the job's own time limits).
  virtual void Wait() const = 0;
  // Once done: what the work threw, if it ended that way. A routine awaiting the job gets it thrown
  // where it awaits, so the scene reports it as that routine's failure.
  virtual std::exception_ptr Error() const { return nullptr; }
};

}  // namespace plk
