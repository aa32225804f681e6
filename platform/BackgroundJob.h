#pragma once

namespace plk {

// Work that runs off the main thread (a web request, later an advertisement or a file being
// finished); the main thread only asks whether it is done, or waits for it.
class BackgroundJob {
 public:
  virtual ~BackgroundJob() = default;
  virtual bool Done() const = 0;
  // Blocks until done (bounded by the job's own time limits).
  virtual void Wait() const = 0;
};

}  // namespace plk
