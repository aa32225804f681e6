#include "platform/VideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/GameObject.h"
#include "platform/HalfSize.h"
#include "platform/Scene.h"

namespace plk {

namespace {
// Frames decoded ahead of the clock: enough to ride out one slow frame, little memory.
constexpr std::size_t kQueuedFrames = 4;
// sws_scale writes up to 32 bytes past a tightly sized RGBA buffer when the width is not a multiple
// of 16, inside FFmpeg's own assembly where AddressSanitizer cannot see it.
constexpr std::size_t kScalerSlack = 64;
// Sums of 1/30 land a hair short of the frame times they should reach.
constexpr double kDueSlack = 1e-6;
// The longest an update waits for a worker that fell behind; only a hung file gets near it.
constexpr auto kWaitLimit = std::chrono::seconds(2);
constexpr double kNever = -std::numeric_limits<double>::infinity();

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
}  // namespace

// The decoding side of a player: the worker thread with its FFmpeg state, and the small queue it
// shares with the main thread. The worker touches only its own members and, under `mutex`, the
// shared ones.
struct VideoPlayer::Decoder {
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

  Decoder(std::string path, double at) : url(std::move(path)), startAt(at) { ++open; }
  ~Decoder();
  static inline std::atomic<int> open{0};

  // Main thread: hands a shown frame's buffer back for reuse. Called with `mutex` held.
  void Recycle() {
    spare.push_back(std::move(ready.front().rgba));
    ready.pop_front();
    changed.notify_all();
  }

  void Run();
  bool OpenFile(std::string& why);
  bool Seek(double at);
  bool TakeRestart();
  void ReceiveFrames();
  bool Deliver();
  // Converts the picture to RGBA at width x height when that is smaller than its own size, else at its
  // own size (both updated to what it made).
  bool Convert(std::vector<std::uint8_t>& rgba, int& width, int& height);
  bool AtEnd();
  void Fail(std::string why);
  void Damaged(int code);
  static int Interrupted(void* self) { return static_cast<Decoder*>(self)->quit.load() ? 1 : 0; }

  const std::string url;
  const double startAt;

  // Shared, under `mutex`.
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
  double frameDuration = 1.0 / 30;
  // The size the picture was last shown at (0: its own), which later frames are converted to.
  int shownWidth = 0;
  int shownHeight = 0;
  bool failed = false;
  std::string error;
  std::string damage;  // the first damaged part the worker skipped over
  bool damageLogged = false;
  std::atomic<bool> quit{false};  // also read by FFmpeg's interrupt callback

  // The worker's own.
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  int stream = -1;
  double timeBase = 0;
  std::int64_t startPts = 0;
  double duration = 1.0 / 30;
  double offset = 0;        // timeline time of the current loop's start
  double skipUntil = 0;     // frames that end by then lie before a seek target
  double lastClipTime = 0;  // for frames without a timestamp
  double lapEnd = kNever;   // end of the latest frame of this pass
  int passedTarget = 0;     // frames of this pass at or after the seek target
  int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1, scalerOutWidth = 0, scalerOutHeight = 0;
  std::vector<std::uint8_t> fullSize;  // a picture converted at its own size before it is halved
  bool done = false;

  std::thread thread;
};

VideoPlayer::Decoder::~Decoder() {
  --open;
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  changed.notify_all();
  if (thread.joinable()) thread.join();
  sws_freeContext(scaler);
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
}

void VideoPlayer::Decoder::Fail(std::string why) {
  std::lock_guard lock(mutex);
  failed = true;
  error = std::move(why);
  done = true;
  changed.notify_all();
}

void VideoPlayer::Decoder::Damaged(int code) {
  std::lock_guard lock(mutex);
  if (damage.empty()) damage = AvError(code);
}

bool VideoPlayer::Decoder::OpenFile(std::string& why) {
  format = avformat_alloc_context();
  packet = av_packet_alloc();
  picture = av_frame_alloc();
  if (!format || !packet || !picture) {
    why = "out of memory";
    return false;
  }
  format->interrupt_callback = {&Decoder::Interrupted, this};
  // The engine reports what matters on its own log; FFmpeg's console chatter about damaged files stays off.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  if (int r = avformat_open_input(&format, url.c_str(), nullptr, nullptr); r < 0) {
    why = AvError(r);
    return false;
  }
  if (int r = avformat_find_stream_info(format, nullptr); r < 0) {
    why = AvError(r);
    return false;
  }
  const AVCodec* decoder = nullptr;
  stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream < 0) {
    why = stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "no video stream";
    return false;
  }
  AVStream* video = format->streams[stream];
  codec = avcodec_alloc_context3(decoder);
  if (!codec) {
    why = "out of memory";
    return false;
  }
  if (int r = avcodec_parameters_to_context(codec, video->codecpar); r < 0) {
    why = AvError(r);
    return false;
  }
  if (int r = avcodec_open2(codec, decoder, nullptr); r < 0) {
    why = AvError(r);
    return false;
  }
  timeBase = av_q2d(video->time_base);
  startPts = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
  AVRational rate = av_guess_frame_rate(format, video, nullptr);
  if (rate.num > 0 && rate.den > 0) duration = av_q2d(av_inv_q(rate));
  double seconds = 0;
  if (video->duration != AV_NOPTS_VALUE)
    seconds = video->duration * timeBase;
  else if (format->duration != AV_NOPTS_VALUE)
    seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  std::lock_guard lock(mutex);
  length = std::max(0.0, seconds);
  frameDuration = duration;
  return true;
}

bool VideoPlayer::Decoder::Seek(double at) {
  const auto target = startPts + static_cast<std::int64_t>(std::floor(at / timeBase));
  if (av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(codec);
  skipUntil = at;
  lastClipTime = at - duration;
  lapEnd = kNever;
  passedTarget = 0;
  return true;
}

// Takes a restart the main thread asked for: a new run of frames from its position.
bool VideoPlayer::Decoder::TakeRestart() {
  double at;
  {
    std::lock_guard lock(mutex);
    if (!restart) return false;
    restart = false;
    at = restartAt;
  }
  offset = 0;
  if (!Seek(at)) Fail("cannot seek");
  return true;
}

void VideoPlayer::Decoder::Run() {
  std::string why;
  if (!OpenFile(why)) return Fail(why);
  skipUntil = startAt;
  lastClipTime = startAt - duration;
  if (startAt > 0 && !Seek(startAt)) return Fail("cannot seek");
  while (!done && !quit) {
    if (TakeRestart()) continue;
    if (int r = av_read_frame(format, packet); r < 0) {
      // End of file, or where a damaged one stops making sense: drain the frames the decoder holds.
      if (r != AVERROR_EOF && !quit) Damaged(r);
      avcodec_send_packet(codec, nullptr);
      ReceiveFrames();
      if (!AtEnd()) return;
      continue;
    }
    if (packet->stream_index != stream) {
      av_packet_unref(packet);
      continue;
    }
    // A damaged packet is refused and skipped; the decoder picks up again at the next good one.
    const int sent = avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    if (sent < 0)
      Damaged(sent);
    else
      ReceiveFrames();
  }
}

void VideoPlayer::Decoder::ReceiveFrames() {
  while (!done && avcodec_receive_frame(codec, picture) >= 0) {
    const bool more = Deliver();
    av_frame_unref(picture);
    if (!more) return;
  }
}

// Stamps the decoded picture, converts it and queues it, waiting while the queue is full. False when a
// restart, the end of the player or a failure cut the current run short.
bool VideoPlayer::Decoder::Deliver() {
  const std::int64_t pts = picture->best_effort_timestamp;
  const double clipTime = pts == AV_NOPTS_VALUE ? lastClipTime + duration : (pts - startPts) * timeBase;
  lastClipTime = clipTime;
  lapEnd = std::max(lapEnd, clipTime + duration);
  if (clipTime + duration <= skipUntil + kDueSlack) return true;
  ++passedTarget;
  const double time = offset + clipTime;
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
  {
    std::lock_guard lock(mutex);
    if (quit || restart) return false;
    width = shownWidth;
    height = shownHeight;
    if (time + duration <= lateBefore + kDueSlack) {
      ++dropped;
      return true;
    }
    if (!spare.empty()) {
      rgba = std::move(spare.back());
      spare.pop_back();
    }
  }
  if (!Convert(rgba, width, height)) return false;
  std::unique_lock lock(mutex);
  changed.wait(lock, [&] { return quit || restart || ready.size() < kQueuedFrames; });
  if (quit || restart) {
    spare.push_back(std::move(rgba));
    return false;
  }
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
  const bool opaque = format && !(format->flags & AV_PIX_FMT_FLAG_ALPHA);
  ready.push_back(
      {time, offset, duration, std::llround(clipTime / duration), width, height, std::move(rgba), opaque});
  changed.notify_all();
  return true;
}

bool VideoPlayer::Decoder::Convert(std::vector<std::uint8_t>& rgba, int& outWidth, int& outHeight) {
  const int w = picture->width;
  const int h = picture->height;
  if (w <= 0 || h <= 0) {
    Fail("empty picture");
    return false;
  }
  // Scaled down here, off the main thread, to the size the window shows it at: a quarter of the pixels
  // to upload, drawn pixel for pixel. Never up: the renderer does that from the picture's own pixels.
  if (!(outWidth > 0 && outHeight > 0 && outWidth <= w && outHeight <= h)) {
    outWidth = w;
    outHeight = h;
  }
  // Exactly half (a 1080 x 1920 clip in a 540 x 960 window): swscale's own-size conversion is several
  // times faster than its scaling, and halving after it costs less than the difference.
  const bool halved = outWidth == w / 2 && outHeight == h / 2;
  const int convertWidth = halved ? w : outWidth;
  const int convertHeight = halved ? h : outHeight;
  if (!scaler || w != scalerWidth || h != scalerHeight || picture->format != scalerFormat ||
      convertWidth != scalerOutWidth || convertHeight != scalerOutHeight) {
    sws_freeContext(scaler);
    const bool ownSize = convertWidth == w && convertHeight == h;
    scaler = sws_getContext(w, h, static_cast<AVPixelFormat>(picture->format), convertWidth, convertHeight,
                            AV_PIX_FMT_RGBA, ownSize ? SWS_BILINEAR : SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler) {
      Fail("unsupported picture format");
      return false;
    }
    const int space = picture->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
    const int fullRange = picture->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(scaler, sws_getCoefficients(space), fullRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    scalerWidth = w;
    scalerHeight = h;
    scalerFormat = picture->format;
    scalerOutWidth = convertWidth;
    scalerOutHeight = convertHeight;
  }
  rgba.resize(static_cast<std::size_t>(outWidth) * outHeight * 4 + kScalerSlack);
  std::vector<std::uint8_t>& converted = halved ? fullSize : rgba;
  if (halved) converted.resize(static_cast<std::size_t>(w) * h * 4 + kScalerSlack);
  std::uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
  int strides[4] = {convertWidth * 4, 0, 0, 0};
  sws_scale(scaler, picture->data, picture->linesize, 0, h, planes, strides);
  if (halved) HalveRgba(converted.data(), w, h, w * 4, rgba.data());
  return true;
}

// The file is drained: loops, or waits at the end for a restart. False when the worker should finish.
bool VideoPlayer::Decoder::AtEnd() {
  if (done) return false;
  if (lapEnd == kNever) {
    Fail("no picture could be decoded");
    return false;
  }
  // A seek target past the last frame (a clip shorter than its file claims) starts over from the top.
  const bool overshot = passedTarget == 0;
  const double end = offset + lapEnd;
  {
    std::unique_lock lock(mutex);
    if (quit) return false;
    if (restart) return true;
    if (!loop && !overshot) {
      ended = true;
      endTime = end;
      changed.notify_all();
      changed.wait(lock, [&] { return quit || restart; });
      return !quit;
    }
  }
  if (!overshot) offset = end;
  if (!Seek(0)) {
    Fail("cannot seek back to the start");
    return false;
  }
  return true;
}

VideoPlayer::VideoPlayer() = default;

int VideoPlayer::OpenDecoders() {
  return Decoder::open;
}

VideoPlayer::~VideoPlayer() {
  Release();
}

void VideoPlayer::Open(double startAt) {
  Release();
  if (!targetTexture) targetTexture = std::make_shared<Texture>();
  _decoder = std::make_unique<Decoder>(url, startAt);
  _decoder->loop = isLooping;
  TakeShownSize();  // before the worker starts: its first pictures come at that size too
  _decoder->thread = std::thread([d = _decoder.get()] { d->Run(); });
  _openedUrl = url;
  _startAt = startAt;
  _clock = startAt;
  _shownOffset = 0;
  _finished = false;
}

void VideoPlayer::Release() {
  _decoder.reset();
  _prepared = false;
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
  if (!_decoder) return;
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
  std::unique_lock lock(d.mutex);
  d.loop = isLooping;
  TakeShownSize();
  // Off real time the first picture is awaited, so a clip is prepared on the first update after it was
  // opened however fast the frames run; in the window the update goes on and looks again next frame.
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
      // Dropping needs the frame after this one to know that this is the newest one due.
      if (!skipOnDrop || d.ready.size() >= 2 || settled) {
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
