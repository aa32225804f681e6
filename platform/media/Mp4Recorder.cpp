#include "platform/media/Mp4Recorder.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/media/MediaModule.h"

namespace plk {

// The recording's shared state; its worker thread (in the FFmpeg module, loaded by the thread when it is
// not loaded yet) converts, encodes and writes.
struct Mp4Recorder::Worker {
  media::RecordingShared shared;
  std::thread thread;
  std::int64_t lastPts = -1;
  bool waitWhenFull = false;

  void Run() {
    std::string why;
    if (const media::Module* module = media::Load(why)) return module->record(shared);
    shared.Fail("cannot record: " + why);
    std::lock_guard hold(shared.lock);
    shared.done = true;
    shared.wake.notify_all();
  }
};

Mp4Recorder::Mp4Recorder(std::string path, Settings settings) : _path(std::move(path)), _worker(new Worker) {
  _worker->shared.settings = {settings.width, settings.height, settings.frameRate, settings.videoBitRate,
                              settings.keyFrameInterval};
  _worker->shared.path = _path;
  _worker->waitWhenFull = settings.waitWhenFull;
  _worker->thread = std::thread([w = _worker.get()] { w->Run(); });
}

Mp4Recorder::~Mp4Recorder() {
  media::RecordingShared& w = _worker->shared;
  {
    std::lock_guard hold(w.lock);
    if (!w.finishing) w.abandon = true;
  }
  w.wake.notify_all();
  if (_worker->thread.joinable()) _worker->thread.join();
}

bool Mp4Recorder::CommitFrame(std::shared_ptr<const CameraFrame> frame, double timestamp) {
  if (!frame || frame->rgba.empty()) return false;
  media::RecordingShared& w = _worker->shared;
  auto pts = static_cast<std::int64_t>(std::llround(timestamp * w.settings.frameRate));
  // A camera faster than the file's rate: the later picture of a slot is not needed.
  if (pts <= _worker->lastPts) return true;
  {
    std::unique_lock hold(w.lock);
    if (_worker->waitWhenFull) w.room.wait(hold, [&w] { return w.queue.size() < kQueueFrames || w.failed; });
    if (w.failed || w.finishing) return false;
    if (w.queue.size() >= kQueueFrames) {
      ++w.dropped;
      return false;
    }
    w.queue.push_back({std::move(frame), pts});
  }
  _worker->lastPts = pts;
  w.wake.notify_one();
  return true;
}

bool Mp4Recorder::Finish(std::string& error) {
  media::RecordingShared& w = _worker->shared;
  {
    std::lock_guard hold(w.lock);
    w.finishing = true;
  }
  w.wake.notify_all();
  if (_worker->thread.joinable()) _worker->thread.join();
  std::lock_guard hold(w.lock);
  if (w.failed) {
    error = w.error;
    return false;
  }
  if (w.written == 0) {
    error = "no picture was recorded";
    std::error_code ignored;
    std::filesystem::remove(_path, ignored);
    return false;
  }
  return true;
}

bool Mp4Recorder::Failed() const {
  std::lock_guard hold(_worker->shared.lock);
  return _worker->shared.failed;
}

std::int64_t Mp4Recorder::DroppedFrames() const {
  std::lock_guard hold(_worker->shared.lock);
  return _worker->shared.dropped;
}

std::int64_t Mp4Recorder::WrittenFrames() const {
  std::lock_guard hold(_worker->shared.lock);
  return _worker->shared.written;
}

}  // namespace plk
