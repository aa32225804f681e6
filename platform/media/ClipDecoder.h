#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plk::media {

inline constexpr double kNever = -std::numeric_limits<double>::infinity();

// The decoding side of a video player: a worker thread reads, decodes and converts the clip's frames a
// few ahead of the player's clock into `ready`, which the player shows them from. Both sides share the
// fields below under `mutex`. A clip opens only as an MP4 file (libavformat's mov demuxer, the file
// protocol), whatever its name says, so a path from the save reaches no other reader or protocol.
struct ClipDecoder {
  struct Frame {
    double time = 0;    // on the timeline, which keeps counting across loops
    double offset = 0;  // timeline time where this frame's loop began
    double duration = 0;
    std::int64_t index = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 plus the scaler's slack
    bool opaque = false;             // decoded from a format without alpha
  };

  // Decodes `path` from `at` seconds on, once started.
  ClipDecoder(std::string path, double at);
  // Stops the worker and waits for it.
  ~ClipDecoder();
  ClipDecoder(const ClipDecoder&) = delete;
  ClipDecoder& operator=(const ClipDecoder&) = delete;

  void Start();
  void AskToQuit();
  // Main thread: hands a shown frame's buffer back for reuse. Called with `mutex` held.
  void Recycle();
  void Fail(std::string why);

  // Decoders in the process that have not finished closing.
  static int Open() { return _open; }

  const std::string url;
  const double startAt;

  std::mutex mutex;
  std::condition_variable changed;  // any change either side waits for
  std::deque<Frame> ready;
  std::vector<std::vector<std::uint8_t>> spare;
  bool restart = false;
  double restartAt = 0;
  bool loop = true;
  double lateBefore = kNever;  // frames that end by then are dropped unconverted
  std::int64_t dropped = 0;
  bool ended = false;  // at the end of a clip that does not loop, waiting for a restart
  double endTime = 0;
  double length = 0;
  // The size the picture was last shown at (0: its own), which later frames are converted to.
  int shownWidth = 0;
  int shownHeight = 0;
  // A window reports that size once it has laid the picture out (at first only the height: the width
  // then follows the picture's shape): until then the worker decodes one frame ahead, not a queue of
  // pictures at their full size that the window would only shrink.
  bool sizeFollows = false;
  // How many converted pictures the worker keeps ready (with the mutex held).
  std::size_t QueueLimit() const { return sizeFollows && shownHeight <= 0 ? 1 : kQueuedFrames; }
  // Frames decoded ahead of the clock: enough to ride out one slow frame, little memory.
  static constexpr std::size_t kQueuedFrames = 4;
  bool failed = false;
  std::string error;
  std::string damage;  // the first damaged part the worker skipped over
  bool damageLogged = false;
  std::atomic<bool> quit{false};  // also read by FFmpeg's interrupt callback

 private:
  static inline std::atomic<int> _open{0};
  std::thread _thread;
};

}  // namespace plk::media
