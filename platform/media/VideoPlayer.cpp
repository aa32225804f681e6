#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/base/JobPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/ClipDecoder.h"

namespace plk {

namespace {
// Sums of 1/30 land a hair short of the frame times they should reach.
constexpr double kDueSlack = 1e-6;
// The longest an update waits for a worker that fell behind; only a hung file gets near it.
constexpr auto kWaitLimit = std::chrono::seconds(2);
using media::kNever;

// Closes handed to a pool and not yet done, so that OpenDecoders counts only once they are.
struct Closing {
  std::mutex mutex;
  std::condition_variable done;
  int inFlight = 0;
};

Closing& Closes() {
  static Closing closing;
  return closing;
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

int VideoPlayer::OpenDecoders() {
  Closing& closing = Closes();
  std::unique_lock lock(closing.mutex);
  closing.done.wait(lock, [&] { return closing.inFlight == 0; });
  return Decoder::Open();
}

VideoPlayer::~VideoPlayer() {
  Release();
}

void VideoPlayer::Open(double startAt) {
  Release();
  if (!targetTexture) targetTexture = std::make_shared<Texture>();
  _decoder = std::make_unique<Decoder>(url, startAt);
  _jobs = GetScene().services.jobs;
  _decoder->loop = isLooping;
  _decoder->sizeFollows = GetScene().realTime;
  TakeShownSize();  // before the worker starts: its first pictures come at that size too
  _decoder->Start();
  _openedUrl = url;
  _startAt = startAt;
  _clock = startAt;
  _shownOffset = 0;
  _finished = false;
}

// Closing a decoder waits for its worker to finish the picture it is on, milliseconds for a large clip,
// and frees its queue: done on the run's pool, so a swipe that switches a player off never waits.
void VideoPlayer::Release() {
  _prepared = false;
  if (!_decoder) return;
  _decoder->AskToQuit();
  if (!_jobs) {
    _decoder.reset();
    return;
  }
  {
    std::lock_guard lock(Closes().mutex);
    ++Closes().inFlight;
  }
  _jobs->Submit([decoder = std::shared_ptr<Decoder>(std::move(_decoder))]() mutable {
    decoder.reset();
    Closing& closing = Closes();
    std::lock_guard lock(closing.mutex);
    if (--closing.inFlight == 0) closing.done.notify_all();
  });
}

void VideoPlayer::Restart(double at) {
  Decoder& d = *_decoder;
  {
    std::lock_guard lock(d.mutex);
    while (!d.ready.empty()) d.Recycle();
    d.restart = true;
    d.restartAt = at;
    d.ended = false;
    d.lateBefore = kNever;
  }
  d.changed.notify_all();
  _startAt = at;
  _clock = at;
  _shownOffset = 0;
  _finished = false;
}

void VideoPlayer::Prepare() {
  if (url.empty() || url == _failedUrl || (_decoder && _openedUrl == url)) return;
  Open(0);
}

void VideoPlayer::Play() {
  if (url.empty() || url == _failedUrl) return;
  if (!_decoder || _openedUrl != url)
    Open(0);
  else if (_finished)
    Restart(0);
  _playing = true;
}

void VideoPlayer::Stop() {
  _playing = false;
  if (_decoder) Restart(0);
}

bool VideoPlayer::WaitForFirstFrame(double timeoutSeconds) {
  if (_prepared) return true;
  if (!_decoder) return false;
  Decoder& d = *_decoder;
  std::unique_lock lock(d.mutex);
  d.changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                     [&] { return !d.ready.empty() || d.failed; });
  return !d.ready.empty();
}

int VideoPlayer::QueuedFrames() const {
  if (!_decoder) return 0;
  std::lock_guard lock(_decoder->mutex);
  return static_cast<int>(_decoder->ready.size());
}

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

void VideoPlayer::Update() {
  // Unseen, the clip holds: its worker fills the few frames ahead and then waits.
  if (!_decoder || GetScene().hidden) return;
  if (!_prepared)
    ShowFirstFrame();
  else if (_playing)
    Advance();
}

void VideoPlayer::ShowFront() {
  Decoder::Frame& frame = _decoder->ready.front();
  if (!targetTexture) targetTexture = std::make_shared<Texture>();
  Texture& texture = *targetTexture;
  const std::size_t bytes = static_cast<std::size_t>(frame.width) * frame.height * 4;
  // The frame's buffer becomes the picture and the old picture's buffer goes back to the decoder, so a
  // shown frame costs no copy; the scaler's slack is cut off but stays allocated for the next fill.
  frame.rgba.resize(bytes);
  texture.rgba.swap(frame.rgba);
  texture.width = frame.width;
  texture.height = frame.height;
  texture.opaque = frame.opaque;
  ++texture.version;
  _frameIndex = frame.index;
  _shownOffset = frame.offset;
  _decoder->Recycle();
}

void VideoPlayer::ShowFirstFrame() {
  Decoder& d = *_decoder;
  // Off real time the first picture is awaited, so a clip is prepared on the first update after it was
  // opened however fast the frames run; in the window the update goes on and looks again next frame.
  std::unique_lock lock(d.mutex);
  d.loop = isLooping;
  TakeShownSize();
  if (!GetScene().realTime)
    d.changed.wait_until(lock, std::chrono::steady_clock::now() + kWaitLimit,
                         [&] { return !d.ready.empty() || d.failed; });
  if (!d.ready.empty()) {
    ReportDamage();
    const Decoder::Frame& first = d.ready.front();
    // The frame covering the start position, or the clip's first when the position lay past its end.
    _clock = first.time + first.duration > _startAt ? std::max(first.time, _startAt) : first.time;
    ShowFront();
    _length = d.length;
    _prepared = true;
    return;
  }
  if (!d.failed) return;
  const std::string why = d.damage.empty() ? d.error : d.error + " (" + d.damage + ")";
  lock.unlock();
  GetScene().log.Warning("Video: cannot open " + _openedUrl + ": " + why);
  _failedUrl = _openedUrl;
  Release();
  _playing = false;
}

// One update of playback. Off real time (headless runs, tests) it waits for the worker until it knows
// which frame is due, so what is shown depends only on game time, never on how fast this machine decodes.
void VideoPlayer::Advance() {
  Decoder& d = *_decoder;
  std::unique_lock lock(d.mutex);
  d.loop = isLooping;
  TakeShownSize();
  _clock += GetScene().DeltaTime();
  d.lateBefore = skipOnDrop ? _clock : kNever;
  const auto due = [&](const Decoder::Frame& f) { return f.time <= _clock + kDueSlack; };
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  bool timedOut = false;
  while (true) {
    if (skipOnDrop)
      while (d.ready.size() >= 2 && due(d.ready[1])) {
        d.Recycle();
        ++_dropped;
      }
    const bool settled = d.failed || d.ended || timedOut;
    if (!d.ready.empty()) {
      Decoder::Frame& next = d.ready.front();
      if (!due(next)) break;
      // Dropping needs the frame after this one to know that this is the newest one due, unless the
      // worker keeps no more than this one ready (its size not yet reported): waiting for a second
      // picture that never comes would freeze the clip on its first.
      if (!skipOnDrop || d.ready.size() >= 2 || d.ready.size() >= d.QueueLimit() || settled) {
        const double shownTime = next.time;
        const double frameDuration = next.duration;
        ShowFront();
        // Showing every frame: a game slower than the clip slows the clip rather than skipping.
        if (!skipOnDrop && _clock >= shownTime + frameDuration) _clock = shownTime;
        break;
      }
    } else if (settled) {
      break;
    }
    // In real time a frame never stalls for the decoder: the last picture stays until the next is ready.
    if (GetScene().realTime) break;
    timedOut = d.changed.wait_until(lock, deadline) == std::cv_status::timeout;
  }
  _dropped += std::exchange(d.dropped, 0);
  ReportDamage();
  if (!d.ready.empty()) return;
  if (d.failed) {
    const std::string why = d.error;
    lock.unlock();
    GetScene().log.Warning("Video: cannot decode " + _openedUrl + ": " + why);
    _failedUrl = _openedUrl;
    Release();
    _playing = false;
    return;
  }
  if (d.ended && _clock + kDueSlack >= d.endTime) {
    lock.unlock();
    HandleEnd();
  }
}

void VideoPlayer::TakeShownSize() {
  if (!targetTexture) return;
  _decoder->shownWidth = targetTexture->shownWidth;
  _decoder->shownHeight = targetTexture->shownHeight;
}

void VideoPlayer::ReportDamage() {
  Decoder& d = *_decoder;
  if (d.damage.empty() || d.damageLogged) return;
  d.damageLogged = true;
  GetScene().log.Warning("Video: " + _openedUrl + " is damaged (" + d.damage + "); playing what it holds");
}

void VideoPlayer::HandleEnd() {
  _finished = true;
  if (isLooping)
    Restart(0);
  else
    _playing = false;
}

void VideoPlayer::OnEnable() {
  _failedUrl.clear();
  if (!_resumeOpen) return;
  _resumeOpen = false;
  Open(url == _openedUrl ? _resumeAt : 0);
  _playing = _resumePlaying;
}

void VideoPlayer::Resume(const Cue& cue) {
  if (_decoder) return;
  _openedUrl = cue.url;
  _resumeOpen = cue.open;
  _resumePlaying = cue.playing;
  _resumeAt = cue.at;
}

void VideoPlayer::OnDisable() {
  _resumeOpen = _decoder != nullptr;
  _resumePlaying = _playing;
  _resumeAt = _finished ? 0 : std::max(0.0, Time());
  Release();
  _playing = false;
  if (targetTexture) {
    targetTexture->rgba.clear();
    targetTexture->rgba.shrink_to_fit();
    ++targetTexture->version;
  }
}

void VideoPlayer::OnDestroy() {
  Release();
}

}  // namespace plk
