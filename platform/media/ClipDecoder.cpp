// The worker side of a video player: reads the clip through libavformat, decodes and converts its
// frames a few ahead of the player's clock, into the queue the player shows them from.
#include "platform/media/ClipDecoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/Ffmpeg.h"
#include "platform/media/HalfSize.h"

namespace plk::media {

namespace {
// sws_scale writes up to 32 bytes past a tightly sized RGBA buffer when the width is not a multiple
// of 16, inside FFmpeg's own assembly where AddressSanitizer cannot see it.
constexpr std::size_t kScalerSlack = 64;
// Rows of a halved 4:2:0 picture converted at a time (even, so rows pair up and share chroma in a band).
constexpr int kBandRows = 16;
// Sums of 1/30 land a hair short of the frame times they should reach.
constexpr double kDueSlack = 1e-6;
// Every clip, stock or recorded, is an MP4 read from a file: libavformat's MP4 demuxer and its file
// protocol, and nothing else, whatever the name or the bytes say.
constexpr const char* kDemuxer = "mp4";
constexpr const char* kProtocol = "file";

// Makes `buffer` `size` bytes, first letting go of one left far larger by pictures of a larger size.
void Fit(std::vector<std::uint8_t>& buffer, std::size_t size) {
  if (buffer.capacity() > 2 * size) std::vector<std::uint8_t>().swap(buffer);
  buffer.resize(size);
}

// The worker's own state; it touches the shared state only under its mutex.
struct ClipWorker {
  explicit ClipWorker(ClipDecoder& c) : shared(c) {}
  ~ClipWorker() {
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  void Run();
  bool OpenFile(std::string& why);
  // The next packet of the video: 0, AVERROR_EOF at the end, another error where the file is damaged.
  int Read();
  // Whether the file ended before the last picture its index lists, as one cut short where a picture
  // ends does.
  bool EndedEarly() const;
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
  void Damaged(const std::string& what) {
    std::lock_guard lock(shared.mutex);
    if (shared.damage.empty()) shared.damage = what;
  }
  static int Interrupted(void* self) { return static_cast<ClipWorker*>(self)->shared.quit.load() ? 1 : 0; }

  ClipDecoder& shared;
  AVFormatContext* format = nullptr;
  int stream = -1;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  double timeBase = 0;
  std::int64_t startPts = 0;
  std::int64_t lastDts = AV_NOPTS_VALUE;  // of the latest packet read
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
  bool video = false;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVCodecParameters& p = *format.streams[i]->codecpar;
    if (p.codec_type != AVMEDIA_TYPE_VIDEO) continue;
    if (p.codec_id == AV_CODEC_ID_NONE || p.width <= 0 || p.height <= 0) return false;
    video = true;
  }
  return video;
}

bool ClipWorker::OpenFile(std::string& why) {
  packet = av_packet_alloc();
  picture = av_frame_alloc();
  format = avformat_alloc_context();
  if (!packet || !picture || !format) return why = "out of memory", false;
  QuietFfmpeg();
  const AVInputFormat* mp4 = av_find_input_format(kDemuxer);
  if (!mp4) return why = "this FFmpeg reads no MP4 files", false;
  format->interrupt_callback = {&ClipWorker::Interrupted, this};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kDemuxer, 0);
  av_dict_set(&options, "protocol_whitelist", kProtocol, 0);
  // The protocol's prefix makes the whole name a path: "concat:a|b" or "http://..." name files that are
  // not there.
  const std::string path = std::string(kProtocol) + ":" + shared.url;
  const int opened = avformat_open_input(&format, path.c_str(), mp4, &options);
  av_dict_free(&options);
  if (opened < 0) return why = AvError(opened), false;
  if (!Described(*format))
    if (int r = avformat_find_stream_info(format, nullptr); r < 0) return why = AvError(r), false;
  const AVCodec* decoder = nullptr;
  stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream < 0)
    return why = stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "no video stream", false;
  const AVStream& video = *format->streams[stream];
  codec = avcodec_alloc_context3(decoder);
  if (!codec) return why = "out of memory", false;
  if (int r = avcodec_parameters_to_context(codec, video.codecpar); r < 0) return why = AvError(r), false;
  if (int r = avcodec_open2(codec, decoder, nullptr); r < 0) return why = AvError(r), false;
  timeBase = av_q2d(video.time_base);
  startPts = video.start_time != AV_NOPTS_VALUE ? video.start_time : 0;
  const AVRational rate = av_guess_frame_rate(format, format->streams[stream], nullptr);
  if (rate.num > 0 && rate.den > 0) duration = av_q2d(av_inv_q(rate));
  double seconds = 0;
  if (video.duration != AV_NOPTS_VALUE)
    seconds = static_cast<double>(video.duration) * timeBase;
  else if (format->duration != AV_NOPTS_VALUE)
    seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
  std::lock_guard lock(shared.mutex);
  shared.length = std::max(0.0, seconds);
  return true;
}

int ClipWorker::Read() {
  for (;;) {
    if (int r = av_read_frame(format, packet); r < 0) return r;
    if (packet->stream_index == stream) break;
    av_packet_unref(packet);
  }
  lastDts = packet->dts;
  return 0;
}

bool ClipWorker::EndedEarly() const {
  AVStream* video = format->streams[stream];
  const int entries = avformat_index_get_entries_count(video);
  const AVIndexEntry* last = entries > 0 ? avformat_index_get_entry(video, entries - 1) : nullptr;
  return last && lastDts != AV_NOPTS_VALUE && lastDts < last->timestamp;
}

bool ClipWorker::Seek(double at) {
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
    if (int r = Read(); r < 0) {
      // End of file, or where a damaged one stops making sense: drain the frames the decoder holds.
      if (r != AVERROR_EOF && !shared.quit)
        Damaged(AvError(r));
      else if (r == AVERROR_EOF && EndedEarly())
        Damaged("it ends before its last picture");
      avcodec_send_packet(codec, nullptr);
      ReceiveFrames();
      if (!AtEnd()) return;
      continue;
    }
    // A damaged packet is refused and skipped; the decoder picks up again at the next good one.
    const int sent = avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    if (sent < 0)
      Damaged(AvError(sent));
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
  shared.changed.wait(
      lock, [&] { return shared.quit || shared.restart || shared.ready.size() < shared.QueueLimit(); });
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
  // A seek target past the last frame (a clip shorter than its file claims) starts over from the top; a
  // pass from the top itself that reached no picture (all stamped before the start) would loop for ever.
  const bool overshot = passedTarget == 0;
  if (overshot && skipUntil <= kDueSlack) {
    Fail("no picture is stamped at or after its start");
    return false;
  }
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

ClipDecoder::ClipDecoder(std::string path, double at) : url(std::move(path)), startAt(at) {
  ++_open;
}

ClipDecoder::~ClipDecoder() {
  AskToQuit();
  if (_thread.joinable()) _thread.join();
  --_open;
}

void ClipDecoder::Start() {
  _thread = std::thread([this] { ClipWorker(*this).Run(); });
}

void ClipDecoder::AskToQuit() {
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  changed.notify_all();
}

void ClipDecoder::Recycle() {
  spare.push_back(std::move(ready.front().rgba));
  ready.pop_front();
  changed.notify_all();
}

void ClipDecoder::Fail(std::string why) {
  std::lock_guard lock(mutex);
  failed = true;
  error = std::move(why);
  changed.notify_all();
}

}  // namespace plk::media
