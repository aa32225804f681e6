#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/CameraSource.h"

// FFmpeg and the hundred-odd libraries it brings live in a module of their own (plinkora-ffmpeg.so),
// loaded when a clip, a recording or a camera first needs it, or ahead of that on a thread of its own;
// a start that never plays a clip never loads them. The module runs the worker side of the video
// player, the MP4 recorder and the camera on the state below, which both sides share. Everything here
// is inline, so neither side needs a symbol of the other, and the module exports one function.
namespace plk::media {

inline constexpr double kNever = -std::numeric_limits<double>::infinity();

// What a video player and the worker decoding its clip share, under `mutex`.
struct ClipShared {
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

  ClipShared(std::string path, double at) : url(std::move(path)), startAt(at) {}

  // Main thread: hands a shown frame's buffer back for reuse. Called with `mutex` held.
  void Recycle() {
    spare.push_back(std::move(ready.front().rgba));
    ready.pop_front();
    changed.notify_all();
  }
  void Fail(std::string why) {
    std::lock_guard lock(mutex);
    failed = true;
    error = std::move(why);
    changed.notify_all();
  }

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
  bool failed = false;
  std::string error;
  std::string damage;  // the first damaged part the worker skipped over
  bool damageLogged = false;
  std::atomic<bool> quit{false};  // also read by FFmpeg's interrupt callback
};

// What an MP4 recorder and its worker share, under `lock`.
struct RecordingShared {
  struct Item {
    std::shared_ptr<const CameraFrame> frame;
    std::int64_t pts;
  };
  struct Settings {
    int width = 0;
    int height = 0;
    int frameRate = 30;
    std::int64_t videoBitRate = 0;
    double keyFrameInterval = 2;  // seconds
  };

  void Fail(std::string why) {
    std::lock_guard hold(lock);
    if (!failed) error = std::move(why);
    failed = true;
    queue.clear();
    room.notify_all();
  }

  Settings settings;
  std::string path;
  mutable std::mutex lock;
  std::condition_variable wake;
  std::condition_variable room;
  std::deque<Item> queue;
  bool finishing = false;
  bool abandon = false;
  bool done = false;
  bool failed = false;
  std::string error;
  std::int64_t dropped = 0;
  std::int64_t written = 0;
};

// What a camera and the thread reading its device share; the thread runs until `stop`.
struct CameraShared {
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> playing{false};
  std::mutex lock;
  std::shared_ptr<const CameraFrame> newest;
  bool fresh = false;
};

// Raised whenever the layout of the shared state or the table changes, so a module left from another
// build is refused instead of run.
inline constexpr int kInterfaceVersion = 3;
inline constexpr std::size_t kLayout =
    sizeof(ClipShared) * 1000003 + sizeof(RecordingShared) * 1009 + sizeof(CameraShared);

struct Module {
  int version;
  std::size_t layout;
  // The body of a video player's worker thread: decodes `clip.url` from `clip.startAt` until
  // `clip.quit`, or until it fails (`clip.failed`, `clip.error`).
  void (*decodeClip)(ClipShared& clip);
  // The body of a recorder's worker thread: opens the file and the encoder, writes what is queued, and
  // closes (or removes) the file when finished or abandoned; sets `done` last.
  void (*record)(RecordingShared& recording);
  // Opens a camera device and starts reading it on `camera.thread`; false with the reason.
  bool (*openCamera)(CameraShared& camera, const std::string& device, int width, int height,
                     std::string& error);
};

// The name of the module's one exported function: `const Module* (int version, std::size_t layout)`,
// null when the caller was built against another interface.
inline constexpr const char* kEntryPoint = "plinkora_ffmpeg_module";
inline constexpr const char* kFileName = "plinkora-ffmpeg.so";

// The module, loaded on the first call (on any thread; others wait for it) and kept. Null with the
// reason when it cannot be loaded: the game plays on without clips, recording or a camera.
const Module* Load(std::string& error);
// Starts loading on a thread of its own, so that the first clip finds the module loaded.
void Preload();
// Loads the module from one file, uncached (for Load and tests).
const Module* LoadFrom(const std::string& path, std::string& error);
// Where Load looks, in order: only beside the executable, never where the environment or the working
// directory points.
std::vector<std::string> Candidates();

// For tests: Load answers `module`, or fails with `error` when it is null, while this lives.
class ScopedModule {
 public:
  ScopedModule(const Module* module, std::string error);
  ~ScopedModule();
  ScopedModule(const ScopedModule&) = delete;
  ScopedModule& operator=(const ScopedModule&) = delete;
};

}  // namespace plk::media
