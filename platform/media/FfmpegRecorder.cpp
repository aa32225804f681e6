// The worker side of the MP4 recorder: converts queued camera pictures to yuv420p, encodes them with
// libx264 and writes the file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FfmpegFormat.h"
#include "platform/media/FfmpegModule.h"

namespace plk::media::ffmpeg {

namespace {
// Puts what was being attempted before FFmpeg's own text. The qualified call reaches the
// one-argument version in the enclosing namespace, which this overload hides.
std::string AvError(const char* what, int code) {
  return std::string(what) + ": " + ffmpeg::AvError(code);
}

// Owns the FFmpeg objects of one recording. Run calls OpenFile once, Encode for each queued
// picture and Close at the end.
struct Encoder {
  explicit Encoder(RecordingShared& r) : shared(r) {}

  RecordingShared& shared;
  const FfmpegFormat* av = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* yuv = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  // The picture size `sws` was built for; Encode rebuilds the converter when a picture differs
  // from it.
  int swsWidth = 0;
  int swsHeight = 0;

  // Takes `shared.lock` itself, so it must not be called with that lock held.
  void Fail(std::string why) { shared.Fail(std::move(why)); }

  // Each object is stored in its field as soon as it is made, so an early return leaves it for
  // Close to free.
  bool OpenFile() {
    const RecordingShared::Settings& settings = shared.settings;
    const std::string& path = shared.path;
    // 4:2:0 colour is halved in both directions, so both sides are rounded down to even: 641
    // becomes 640, and 1 becomes 0, which is refused.
    int w = settings.width & ~1, h = settings.height & ~1;
    if (w <= 0 || h <= 0) return Fail("the picture has no size"), false;
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) return Fail("no H.264 encoder (libx264) in this FFmpeg"), false;
    std::string error;
    if (!(av = LoadFormat(error))) return Fail(error), false;
    int r = av->alloc_output_context2(&format, nullptr, "mp4", path.c_str());
    if (r < 0) return Fail(AvError("cannot make the MP4 file", r)), false;
    stream = av->new_stream(format, nullptr);
    codec = avcodec_alloc_context3(h264);
    if (!stream || !codec) return Fail("out of memory"), false;
    codec->width = w;
    codec->height = h;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so at 30 frames a second a pts of 45 means 1.5 seconds.
    codec->time_base = {1, settings.frameRate};
    codec->framerate = {settings.frameRate, 1};
    codec->bit_rate = settings.videoBitRate;
    // 2 seconds at 30 frames a second gives a key frame every 60; the floor of 1 covers intervals
    // that round to 0.
    codec->gop_size =
        std::max(1, static_cast<int>(std::lround(settings.keyFrameInterval * settings.frameRate)));
    codec->max_b_frames = 0;
    // MP4 keeps the H.264 parameter sets in its header, not in the packets; the flag only works if
    // set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "preset", "veryfast", 0);
    if ((r = avcodec_open2(codec, h264, nullptr)) < 0)
      return Fail(AvError("cannot open the encoder", r)), false;
    if ((r = avcodec_parameters_from_context(stream->codecpar, codec)) < 0)
      return Fail(AvError("cannot describe the stream", r)), false;
    // Only a request: write_header may choose a finer time base, which is why Drain rescales.
    stream->time_base = codec->time_base;
    if ((r = av->avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
      return Fail(AvError(("cannot write " + path).c_str(), r)), false;
    if ((r = av->write_header(format, nullptr)) < 0) return Fail(AvError("cannot start the file", r)), false;
    yuv = av_frame_alloc();
    packet = av_packet_alloc();
    if (!yuv || !packet) return Fail("out of memory"), false;
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = w;
    yuv->height = h;
    if ((r = av_frame_get_buffer(yuv, 0)) < 0) return Fail(AvError("out of memory", r)), false;
    return true;
  }

  // Writes out what the encoder has ready. EAGAIN (it wants another picture) and EOF (it is
  // flushed) both end the loop as success.
  bool Drain() {
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail(AvError("encoding failed", r)), false;
      // One tick of the codec's time base, so it must be set before the rescale: with a stream
      // base of 1/15360, 1 at 30 frames a second becomes 512.
      packet->duration = 1;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank for the next receive.
      r = av->interleaved_write_frame(format, packet);
      if (r < 0) return Fail(AvError("writing failed", r)), false;
    }
  }

  bool Encode(const RecordingShared::Item& item) {
    const CameraFrame& f = *item.frame;
    if (!sws || swsWidth != f.width || swsHeight != f.height) {
      sws_freeContext(sws);
      sws = sws_getContext(f.width, f.height, AV_PIX_FMT_RGBA, codec->width, codec->height,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      swsWidth = f.width;
      swsHeight = f.height;
      if (!sws) return Fail("cannot convert the picture"), false;
    }
    // The encoder may still hold a reference to the last picture; this gives `yuv` a new buffer
    // then, instead of overwriting that one.
    int r = av_frame_make_writable(yuv);
    if (r < 0) return Fail(AvError("out of memory", r)), false;
    const std::uint8_t* src[1] = {f.rgba.data()};
    const int stride[1] = {f.width * 4};
    sws_scale(sws, src, stride, 0, f.height, yuv->data, yuv->linesize);
    yuv->pts = item.pts;
    if ((r = avcodec_send_frame(codec, yuv)) < 0) return Fail(AvError("encoding failed", r)), false;
    if (!Drain()) return false;
    // The lock covers only the counter; converting and encoding run without it.
    std::lock_guard hold(shared.lock);
    ++shared.written;
    return true;
  }

  bool Close() {
    bool ok = true;
    if (codec && format && format->pb) {
      // A null frame flushes the encoder, and Drain then writes the pictures it held back.
      if (avcodec_send_frame(codec, nullptr) >= 0) ok = Drain();
      if (ok) {
        int r = av->write_trailer(format);
        if (r < 0) ok = (Fail(AvError("cannot finish the file", r)), false);
      }
    }
    // Closing flushes buffered bytes, so a write error can first show here; it is reported only if
    // nothing failed earlier.
    if (format && format->pb) {
      if (av->avio_closep(&format->pb) < 0 && ok) ok = (Fail("cannot close the file"), false);
    }
    sws_freeContext(sws);
    sws = nullptr;
    av_frame_free(&yuv);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (av) av->free_context(format);
    format = nullptr;
    return ok;
  }

  void Run() {
    bool open = OpenFile();
    for (;;) {
      RecordingShared::Item item;
      {
        std::unique_lock hold(shared.lock);
        // A failure alone does not end this wait; the next picture, finish or abandon does.
        shared.wake.wait(hold,
                         [this] { return !shared.queue.empty() || shared.finishing || shared.abandon; });
        // Finishing still writes out the queue first, while abandoning leaves it unwritten.
        if (shared.abandon || (shared.queue.empty() && shared.finishing) || shared.failed) break;
        item = std::move(shared.queue.front());
        shared.queue.pop_front();
      }
      shared.room.notify_all();
      if (open && !Encode(item)) break;
    }
    bool keep = false;
    {
      std::lock_guard hold(shared.lock);
      keep = !shared.abandon && !shared.failed;
    }
    bool closed = Close();
    std::error_code ignored;
    if (!keep || !closed || !open) std::filesystem::remove(shared.path, ignored);
    std::lock_guard hold(shared.lock);
    // Set after the file is closed or removed, so whoever sees `done` finds the file in its final
    // state.
    shared.done = true;
    shared.wake.notify_all();
  }
};
}  // namespace

void Record(RecordingShared& recording) {
  Encoder(recording).Run();
}

}  // namespace plk::media::ffmpeg
