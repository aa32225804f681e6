// The worker side of a video player: reads, decodes and converts a clip's frames a few ahead of the
// player's clock, into the queue the player shows them from.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FfmpegFormat.h"
#include "platform/media/FfmpegModule.h"
#include "platform/media/HalfSize.h"
#include "platform/media/Mp4Demuxer.h"

namespace plk::media::ffmpeg {

namespace {
// Frames decoded ahead of the clock: enough to ride out one slow frame, little memory.
constexpr std::size_t kQueuedFrames = 4;
// sws_scale writes up to 32 bytes past a tightly sized RGBA buffer when the width is not a multiple
// of 16, inside FFmpeg's own assembly where AddressSanitizer cannot see it.
constexpr std::size_t kScalerSlack = 64;
// Rows of a halved 4:2:0 picture converted at a time (even, so rows pair up and share chroma in a band).
constexpr int kBandRows = 16;

// Makes `buffer` `size` bytes, first letting go of one left far larger by pictures of a larger size.
void Fit(std::vector<std::uint8_t>& buffer, std::size_t size) {
  if (buffer.capacity() > 2 * size) std::vector<std::uint8_t>().swap(buffer);
  buffer.resize(size);
}
// Sums of 1/30 land a hair short of the frame times they should reach.
constexpr double kDueSlack = 1e-6;

// Where the worker's packets come from, and what the file says of the video's timing.
class PacketSource {
 public:
  virtual ~PacketSource() = default;
  // The next packet of the video: 0, AVERROR_EOF at the end, another error where the file is damaged.
  virtual int Read(AVPacket* packet) = 0;
  // Goes back to the key picture at or before `pts`.
  virtual bool Seek(std::int64_t pts) = 0;

  const AVCodec* decoder = nullptr;
  const AVCodecParameters* parameters = nullptr;
  double timeBase = 0;
  std::int64_t startPts = 0;
  double frameDuration = 0;  // 0 when the file does not say
  double seconds = 0;
};

// The game's own clips and recordings, through the module's MP4 reader.
class Mp4Source final : public PacketSource {
 public:
  ~Mp4Source() override { avcodec_parameters_free(&_parameters); }

  // False with the reason; `file.Opened()` then tells whether another reader could try the file.
  bool Open(const std::string& path, std::string& why) {
    if (!file.Open(path, why)) return false;
    const Mp4Track& track = file.Track();
    decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!decoder) return why = "no H.264 decoder in this FFmpeg", false;
    _parameters = avcodec_parameters_alloc();
    const std::size_t config = track.avcConfig.size();
    if (_parameters)
      _parameters->extradata = static_cast<std::uint8_t*>(av_mallocz(config + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!_parameters || !_parameters->extradata) return why = "out of memory", false;
    std::memcpy(_parameters->extradata, track.avcConfig.data(), config);
    _parameters->extradata_size = static_cast<int>(config);
    _parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    _parameters->codec_id = AV_CODEC_ID_H264;
    _parameters->width = track.width;
    _parameters->height = track.height;
    parameters = _parameters;
    timeBase = 1.0 / track.timescale;
    startPts = std::min_element(track.samples.begin(), track.samples.end(), [](auto& a, auto& b) {
                 return a.pts < b.pts;
               })->pts;
    frameDuration = static_cast<double>(track.frameDuration) * timeBase;
    seconds = static_cast<double>(track.duration) * timeBase;
    return true;
  }

  int Read(AVPacket* packet) override {
    const std::vector<Mp4Sample>& samples = file.Track().samples;
    if (_next >= samples.size()) return AVERROR_EOF;
    const std::size_t index = _next++;
    const Mp4Sample& s = samples[index];
    // A sample the file does not hold is where a cut-short file stops making sense.
    if (!file.Holds(index) || s.size > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return AVERROR_INVALIDDATA;
    if (int r = av_new_packet(packet, static_cast<int>(s.size)); r < 0) return r;
    if (!file.ReadSample(index, packet->data)) {
      av_packet_unref(packet);
      return AVERROR(EIO);
    }
    packet->pts = s.pts;
    packet->dts = s.dts;
    packet->pos = static_cast<std::int64_t>(s.offset);
    packet->flags = s.key ? AV_PKT_FLAG_KEY : 0;
    return 0;
  }

  bool Seek(std::int64_t pts) override {
    _next = file.KeyBefore(pts);
    return true;
  }

  Mp4Demuxer file;

 private:
  AVCodecParameters* _parameters = nullptr;
  std::size_t _next = 0;
};

// Any other file, through libavformat.
class FormatSource final : public PacketSource {
 public:
  explicit FormatSource(const FfmpegFormat& av) : _av(av) {}
  ~FormatSource() override { _av.close_input(&_format); }

  bool Open(const std::string& url, AVIOInterruptCB interrupt, std::string& why);

  int Read(AVPacket* packet) override {
    for (;;) {
      if (int r = _av.read_frame(_format, packet); r < 0) return r;
      if (packet->stream_index == _stream) return 0;
      av_packet_unref(packet);
    }
  }

  bool Seek(std::int64_t pts) override {
    return _av.seek_frame(_format, _stream, pts, AVSEEK_FLAG_BACKWARD) >= 0;
  }

 private:
  const FfmpegFormat& _av;
  AVFormatContext* _format = nullptr;
  int _stream = -1;
};

// The worker's own state; it touches the shared state only under its mutex.
struct ClipWorker {
  explicit ClipWorker(ClipShared& c) : shared(c) {}
  ~ClipWorker() {
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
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
  void Fail(std::string why) {
    done = true;
    shared.Fail(std::move(why));
  }
  void Damaged(int code) {
    std::lock_guard lock(shared.mutex);
    if (shared.damage.empty()) shared.damage = AvError(code);
  }
  static int Interrupted(void* self) { return static_cast<ClipWorker*>(self)->shared.quit.load() ? 1 : 0; }

  ClipShared& shared;
  std::unique_ptr<PacketSource> source;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  double timeBase = 0;
  std::int64_t startPts = 0;
  double duration = 1.0 / 30;
  double offset = 0;        // timeline time of the current loop's start
  double skipUntil = 0;     // frames that end by then lie before a seek target
  double lastClipTime = 0;  // for frames without a timestamp
  double lapEnd = kNever;   // end of the latest frame of this pass
  int passedTarget = 0;     // frames of this pass at or after the seek target
  int scalerWidth = 0, scalerHeight = 0, scalerFormat = -1, scalerOutWidth = 0, scalerOutHeight = 0;
  std::vector<std::uint8_t> fullSize;  // a picture (or a band of one) converted at its own size, to halve
  bool done = false;
};

// An MP4 whose header gives each video stream's codec and size needs no probing, which would decode its
// first pictures once more before playback decodes them.
bool Described(const AVFormatContext& format) {
  if (!format.iformat || !std::string_view(format.iformat->name).starts_with("mov,mp4")) return false;
  bool video = false;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVCodecParameters& p = *format.streams[i]->codecpar;
    if (p.codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (p.codec_id == AV_CODEC_ID_NONE || p.width <= 0 || p.height <= 0) return false;
    video = true;
  }
  return video;
}

bool FormatSource::Open(const std::string& url, AVIOInterruptCB interrupt, std::string& why) {
  _format = _av.alloc_context();
  if (!_format) return why = "out of memory", false;
  _format->interrupt_callback = interrupt;
  if (int r = _av.open_input(&_format, url.c_str(), nullptr, nullptr); r < 0) return why = AvError(r), false;
  if (!Described(*_format))
    if (int r = _av.find_stream_info(_format, nullptr); r < 0) return why = AvError(r), false;
  _stream = _av.find_best_stream(_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (_stream < 0) {
    why = _stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "no video stream";
    return false;
  }
  AVStream* video = _format->streams[_stream];
  parameters = video->codecpar;
  timeBase = av_q2d(video->time_base);
  startPts = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
  AVRational rate = _av.guess_frame_rate(_format, video, nullptr);
  if (rate.num > 0 && rate.den > 0) frameDuration = av_q2d(av_inv_q(rate));
  if (video->duration != AV_NOPTS_VALUE)
    seconds = video->duration * timeBase;
  else if (_format->duration != AV_NOPTS_VALUE)
    seconds = static_cast<double>(_format->duration) / AV_TIME_BASE;
  return true;
}

bool ClipWorker::OpenFile(std::string& why) {
  packet = av_packet_alloc();
  picture = av_frame_alloc();
  if (!packet || !picture) {
    why = "out of memory";
    return false;
  }
  // The engine reports what matters on its own log; FFmpeg's console chatter about damaged files stays off.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  auto mp4 = std::make_unique<Mp4Source>();
  if (mp4->Open(shared.url, why)) {
    source = std::move(mp4);
  } else {
    if (!mp4->file.Opened()) return false;
    const FfmpegFormat* av = LoadFormat(why);
    if (!av) return false;
    auto general = std::make_unique<FormatSource>(*av);
    if (!general->Open(shared.url, {&ClipWorker::Interrupted, this}, why)) return false;
    source = std::move(general);
  }
  codec = avcodec_alloc_context3(source->decoder);
  if (!codec) {
    why = "out of memory";
    return false;
  }
  if (int r = avcodec_parameters_to_context(codec, source->parameters); r < 0) {
    why = AvError(r);
    return false;
  }
  if (int r = avcodec_open2(codec, source->decoder, nullptr); r < 0) {
    why = AvError(r);
    return false;
  }
  timeBase = source->timeBase;
  startPts = source->startPts;
  if (source->frameDuration > 0) duration = source->frameDuration;
  std::lock_guard lock(shared.mutex);
  shared.length = std::max(0.0, source->seconds);
  return true;
}

bool ClipWorker::Seek(double at) {
  const auto target = startPts + static_cast<std::int64_t>(std::floor(at / timeBase));
  if (!source->Seek(target)) return false;
  avcodec_flush_buffers(codec);
  skipUntil = at;
  lastClipTime = at - duration;
  lapEnd = kNever;
  passedTarget = 0;
  return true;
}

// Takes a restart the main thread asked for: a new run of frames from its position.
bool ClipWorker::TakeRestart() {
  double at;
  {
    std::lock_guard lock(shared.mutex);
    if (!shared.restart) return false;
    shared.restart = false;
    at = shared.restartAt;
  }
  offset = 0;
  if (!Seek(at)) Fail("cannot seek");
  return true;
}

void ClipWorker::Run() {
  std::string why;
  if (!OpenFile(why)) return Fail(why);
  skipUntil = shared.startAt;
  lastClipTime = shared.startAt - duration;
  if (shared.startAt > 0 && !Seek(shared.startAt)) return Fail("cannot seek");
  while (!done && !shared.quit) {
    if (TakeRestart()) continue;
    if (int r = source->Read(packet); r < 0) {
      // End of file, or where a damaged one stops making sense: drain the frames the decoder holds.
      if (r != AVERROR_EOF && !shared.quit) Damaged(r);
      avcodec_send_packet(codec, nullptr);
      ReceiveFrames();
      if (!AtEnd()) return;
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

void ClipWorker::ReceiveFrames() {
  while (!done && avcodec_receive_frame(codec, picture) >= 0) {
    const bool more = Deliver();
    av_frame_unref(picture);
    if (!more) return;
  }
}

// Stamps the decoded picture, converts it and queues it, waiting while the queue is full. False when a
// restart, the end of the player or a failure cut the current run short.
bool ClipWorker::Deliver() {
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
    std::lock_guard lock(shared.mutex);
    if (shared.quit || shared.restart) return false;
    width = shared.shownWidth;
    height = shared.shownHeight;
    if (time + duration <= shared.lateBefore + kDueSlack) {
      ++shared.dropped;
      return true;
    }
    if (!shared.spare.empty()) {
      rgba = std::move(shared.spare.back());
      shared.spare.pop_back();
    }
  }
  if (!Convert(rgba, width, height)) return false;
  std::unique_lock lock(shared.mutex);
  shared.changed.wait(lock, [&] {
    const std::size_t ahead = shared.sizeFollows && shared.shownHeight <= 0 ? 1 : kQueuedFrames;
    return shared.quit || shared.restart || shared.ready.size() < ahead;
  });
  if (shared.quit || shared.restart) {
    shared.spare.push_back(std::move(rgba));
    return false;
  }
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture->format));
  const bool opaque = pixels && !(pixels->flags & AV_PIX_FMT_FLAG_ALPHA);
  shared.ready.push_back(
      {time, offset, duration, std::llround(clipTime / duration), width, height, std::move(rgba), opaque});
  shared.changed.notify_all();
  return true;
}

bool ClipWorker::Convert(std::vector<std::uint8_t>& rgba, int& outWidth, int& outHeight) {
  const int w = picture->width;
  const int h = picture->height;
  if (w <= 0 || h <= 0) {
    Fail("empty picture");
    return false;
  }
  // Scaled down here, off the main thread, to the size the window shows it at: a quarter of the pixels
  // to upload, drawn pixel for pixel. Never up: the renderer does that from the picture's own pixels.
  // Only a height: the picture keeps its shape.
  if (outWidth <= 0 && outHeight > 0 && outHeight < h)
    outWidth = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * outHeight / h)));
  if (!(outWidth > 0 && outHeight > 0 && outWidth <= w && outHeight <= h)) {
    outWidth = w;
    outHeight = h;
  }
  // Exactly half (a 1080 x 1920 clip in a 540 x 960 window): swscale's own-size conversion is several
  // times faster than its scaling, and halving after it costs less than the difference.
  const bool halved = outWidth == w / 2 && outHeight == h / 2;
  // A halved 4:2:0 picture goes a band of rows at a time through the same row-by-row conversion, so the
  // own-size copy is a few rows, not another 8 MB picture for every playing clip.
  const bool banded = halved && h % kBandRows == 0 &&
                      (picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUVJ420P);
  const int inHeight = banded ? kBandRows : h;
  const int convertWidth = halved ? w : outWidth;
  const int convertHeight = halved ? inHeight : outHeight;
  if (!scaler || w != scalerWidth || inHeight != scalerHeight || picture->format != scalerFormat ||
      convertWidth != scalerOutWidth || convertHeight != scalerOutHeight) {
    sws_freeContext(scaler);
    const bool ownSize = convertWidth == w && convertHeight == inHeight;
    scaler =
        sws_getContext(w, inHeight, static_cast<AVPixelFormat>(picture->format), convertWidth, convertHeight,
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
    scalerHeight = inHeight;
    scalerFormat = picture->format;
    scalerOutWidth = convertWidth;
    scalerOutHeight = convertHeight;
  }
  Fit(rgba, static_cast<std::size_t>(outWidth) * outHeight * 4 + kScalerSlack);
  std::vector<std::uint8_t>& converted = halved ? fullSize : rgba;
  if (halved) Fit(converted, static_cast<std::size_t>(w) * inHeight * 4 + kScalerSlack);
  std::uint8_t* planes[4] = {converted.data(), nullptr, nullptr, nullptr};
  int strides[4] = {convertWidth * 4, 0, 0, 0};
  if (!banded) {
    sws_scale(scaler, picture->data, picture->linesize, 0, h, planes, strides);
    if (halved) HalveRgba(converted.data(), w, h, w * 4, rgba.data());
    return true;
  }
  const std::size_t rowOut = static_cast<std::size_t>(w / 2) * 4;
  for (int y = 0; y < h; y += kBandRows) {
    const std::uint8_t* band[4] = {
        picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0],
        picture->data[1] + static_cast<std::ptrdiff_t>(y / 2) * picture->linesize[1],
        picture->data[2] + static_cast<std::ptrdiff_t>(y / 2) * picture->linesize[2], nullptr};
    sws_scale(scaler, band, picture->linesize, 0, kBandRows, planes, strides);
    HalveRgba(converted.data(), w, kBandRows, w * 4, rgba.data() + static_cast<std::size_t>(y / 2) * rowOut);
  }
  return true;
}

// The file is drained: loops, or waits at the end for a restart. False when the worker should finish.
bool ClipWorker::AtEnd() {
  if (done) return false;
  if (lapEnd == kNever) {
    Fail("no picture could be decoded");
    return false;
  }
  // A seek target past the last frame (a clip shorter than its file claims) starts over from the top.
  const bool overshot = passedTarget == 0;
  const double end = offset + lapEnd;
  {
    std::unique_lock lock(shared.mutex);
    if (shared.quit) return false;
    if (shared.restart) return true;
    if (!shared.loop && !overshot) {
      shared.ended = true;
      shared.endTime = end;
      shared.changed.notify_all();
      shared.changed.wait(lock, [&] { return shared.quit || shared.restart; });
      return !shared.quit;
    }
  }
  if (!overshot) offset = end;
  if (!Seek(0)) {
    Fail("cannot seek back to the start");
    return false;
  }
  return true;
}

}  // namespace

void DecodeClip(ClipShared& clip) {
  ClipWorker worker(clip);
  worker.Run();
}

}  // namespace plk::media::ffmpeg
