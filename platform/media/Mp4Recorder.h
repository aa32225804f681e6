#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/CameraSource.h"

namespace plk {

// Writes camera pictures into an H.264 MP4 file (yuv420p, no sound). The main thread only hands over
// frames it already holds; a worker converts, encodes and writes them. At most `kQueueFrames` wait:
// a frame that would overflow the queue is dropped and counted, never blocking the game's frame.
class Mp4Recorder {
 public:
  struct Settings {
    int width = 0;
    int height = 0;
    int frameRate = 30;
    int audioSampleRate = 0;  // no sound track is written; kept for the callers' settings
    int audioChannels = 0;
    std::int64_t videoBitRate = 10000000;
    double keyFrameInterval = 2;  // seconds
    std::int64_t audioBitRate = 64000;
    // Waits for room instead of dropping: runs without real time write every frame, the same on
    // every machine.
    bool waitWhenFull = false;
  };
  static constexpr std::size_t kQueueFrames = 4;

  // Starts the worker, which opens the file and the encoder.
  Mp4Recorder(std::string path, Settings settings);
  // Without Finish, stops the worker and removes the unfinished file.
  ~Mp4Recorder();
  Mp4Recorder(const Mp4Recorder&) = delete;
  Mp4Recorder& operator=(const Mp4Recorder&) = delete;

  // Queues one picture at `timestamp` seconds of recorded time. Pictures that fall on the same frame
  // slot as the one before are skipped; false when the frame was dropped (queue full or failed).
  bool CommitFrame(std::shared_ptr<const CameraFrame> frame, double timestamp);
  // Blocks until every queued frame is written and the file is closed; call it off the main thread.
  // True with the file complete; false with the reason, the file removed.
  bool Finish(std::string& error);

  // The worker has failed (the file or encoder could not open, the disk is full): nothing more is
  // written and Finish reports why.
  bool Failed() const;
  const std::string& Path() const { return _path; }
  std::int64_t DroppedFrames() const;
  std::int64_t WrittenFrames() const;

 private:
  struct Worker;
  std::string _path;
  std::unique_ptr<Worker> _worker;
};

}  // namespace plk
