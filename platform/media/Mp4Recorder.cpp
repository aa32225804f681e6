/*
 * Turns pictures handed over by the caller into an MP4 file on a second thread. CommitFrame maps a
 * timestamp to a frame slot and queues the picture in Recording; Encoder::Run takes it out, and
 * Encode scales, compresses and writes it. Finish lets the worker empty the queue, joins it and
 * reads the outcome, while destruction without Finish makes it stop early and delete the file.
 * Errors travel back through Recording, which keeps the first one and refuses further pictures.
 */
#include "platform/media/Mp4Recorder.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/media/Ffmpeg.h"

namespace plk {

namespace {

std::string Failure(const char* what, int code) {
  return std::string(what) + ": " + media::AvError(code);
}

// What the recorder and its worker thread share, under `lock`.
struct Recording {
  // The picture is shared with its producer rather than copied; `pts` counts frame slots, not
  // seconds.
  struct Item {
    std::shared_ptr<const CameraFrame> frame;
    std::int64_t pts;
  };

  // Keeps the first reason, since later errors tend to follow from it. It takes `lock` itself, so
  // a caller must not already hold it. Waking `room` frees a CommitFrame that waits for space
  // which will no longer come.
  void Fail(std::string why) {
    std::lock_guard hold(lock);
    if (!failed) error = std::move(why);
    failed = true;
    queue.clear();
    room.notify_all();
  }

  // `settings` and `path` are set before the thread starts and only read afterwards, which is why
  // both sides read them without the lock.
  Mp4Recorder::Settings settings;
  std::string path;
  mutable std::mutex lock;
  // The worker sleeps on `wake` until there is a picture or a request to stop; CommitFrame sleeps
  // on `room` when it may wait for space.
  std::condition_variable wake;
  std::condition_variable room;
  std::deque<Item> queue;
  // `finishing` lets the worker write what is still queued first; `abandon` makes it leave the
  // queue as it is.
  bool finishing = false;
  bool abandon = false;
  bool failed = false;
  std::string error;
  std::int64_t dropped = 0;
  std::int64_t written = 0;
};

// The worker's side: converts each queued picture to yuv420p, encodes it with libx264 and writes the file.
struct Encoder {
  explicit Encoder(Recording& r) : shared(r) {}

  Recording& shared;
  // These start null so that Close can run after OpenFile gave up at any step. `stream` belongs to
  // `format` and is freed with it.
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* yuv = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int swsWidth = 0;
  int swsHeight = 0;

  void Fail(std::string why) { shared.Fail(std::move(why)); }

  bool OpenFile() {
    const Mp4Recorder::Settings& settings = shared.settings;
    const std::string& path = shared.path;
    // yuv420p keeps one colour sample for each 2x2 block, so odd sizes are rounded down: 1081
    // becomes 1080, and 1 becomes 0, which is refused.
    int w = settings.width & ~1, h = settings.height & ~1;
    if (w <= 0 || h <= 0) return Fail("the picture has no size"), false;
    media::QuietFfmpeg();
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) return Fail("no H.264 encoder (libx264) in this FFmpeg"), false;
    int r = avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str());
    if (r < 0) return Fail(Failure("cannot make the MP4 file", r)), false;
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(h264);
    if (!stream || !codec) return Fail("out of memory"), false;
    codec->width = w;
    codec->height = h;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame slot, so the `pts` from CommitFrame goes to the encoder unchanged.
    codec->time_base = {1, settings.frameRate};
    codec->framerate = {settings.frameRate, 1};
    codec->bit_rate = settings.videoBitRate;
    // Two seconds at 30 frames a second give a key picture at least every 60; an interval of 0 is
    // raised to 1, making each picture a key.
    codec->gop_size =
        std::max(1, static_cast<int>(std::lround(settings.keyFrameInterval * settings.frameRate)));
    codec->max_b_frames = 0;
    // MP4 keeps the H.264 parameter sets in its index rather than in the stream. The flag must be
    // set before the encoder opens, and the parameters copied after, because opening is what
    // produces them.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "preset", "veryfast", 0);
    if ((r = avcodec_open2(codec, h264, nullptr)) < 0)
      return Fail(Failure("cannot open the encoder", r)), false;
    if ((r = avcodec_parameters_from_context(stream->codecpar, codec)) < 0)
      return Fail(Failure("cannot describe the stream", r)), false;
    // Only a wish: avformat_write_header may choose another time base, so Drain converts with
    // whatever the stream holds by then.
    stream->time_base = codec->time_base;
    if ((r = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
      return Fail(Failure(("cannot write " + path).c_str(), r)), false;
    if ((r = avformat_write_header(format, nullptr)) < 0)
      return Fail(Failure("cannot start the file", r)), false;
    yuv = av_frame_alloc();
    packet = av_packet_alloc();
    if (!yuv || !packet) return Fail("out of memory"), false;
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = w;
    yuv->height = h;
    if ((r = av_frame_get_buffer(yuv, 0)) < 0) return Fail(Failure("out of memory", r)), false;
    return true;
  }

  // Writes the packets the encoder has ready. EAGAIN means it wants another picture, EOF that it
  // is fully flushed; both are normal ends.
  bool Drain() {
    for (;;) {
      int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail(Failure("encoding failed", r)), false;
      // One slot long, set before rescaling so that it is converted along with the times. With a
      // stream time base of 1/15360 and 30 frames a second, pts 3 becomes 1536 and the duration
      // 512.
      packet->duration = 1;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves it blank, so the same packet can be filled again
      // without an unref.
      r = av_interleaved_write_frame(format, packet);
      if (r < 0) return Fail(Failure("writing failed", r)), false;
    }
  }

  bool Encode(const Recording::Item& item) {
    const CameraFrame& f = *item.frame;
    // The file's size is fixed when it opens, but the camera's may change midway: a new scaler
    // then fits the new pictures to the old size.
    if (!sws || swsWidth != f.width || swsHeight != f.height) {
      sws_freeContext(sws);
      sws = sws_getContext(f.width, f.height, AV_PIX_FMT_RGBA, codec->width, codec->height,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
      swsWidth = f.width;
      swsHeight = f.height;
      if (!sws) return Fail("cannot convert the picture"), false;
    }
    // The encoder may still hold the previous picture's buffer; writing into it would alter a
    // picture not yet compressed.
    int r = av_frame_make_writable(yuv);
    if (r < 0) return Fail(Failure("out of memory", r)), false;
    const std::uint8_t* src[1] = {f.rgba.data()};
    const int stride[1] = {f.width * 4};
    sws_scale(sws, src, stride, 0, f.height, yuv->data, yuv->linesize);
    yuv->pts = item.pts;
    if ((r = avcodec_send_frame(codec, yuv)) < 0) return Fail(Failure("encoding failed", r)), false;
    if (!Drain()) return false;
    // Counts pictures accepted, some of which the encoder may still hold back until Close flushes
    // it.
    std::lock_guard hold(shared.lock);
    ++shared.written;
    return true;
  }

  // Flushes the encoder, writes the index and frees everything. The order matters: the last
  // packets must be in before the trailer, and the file must be closed before its context is
  // freed, which would not close it.
  bool Close() {
    bool ok = true;
    if (codec && format && format->pb) {
      // A null picture tells the encoder that no more follow, so Drain gets the packets it held
      // back.
      if (avcodec_send_frame(codec, nullptr) >= 0) ok = Drain();
      if (ok) {
        int r = av_write_trailer(format);
        if (r < 0) ok = (Fail(Failure("cannot finish the file", r)), false);
      }
    }
    if (format && format->pb) {
      // Closing writes out buffered bytes, so a full disk may show only here.
      if (avio_closep(&format->pb) < 0 && ok) ok = (Fail("cannot close the file"), false);
    }
    sws_freeContext(sws);
    sws = nullptr;
    av_frame_free(&yuv);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    format = nullptr;
    return ok;
  }

  void Run() {
    bool open = OpenFile();
    for (;;) {
      Recording::Item item;
      {
        std::unique_lock hold(shared.lock);
        shared.wake.wait(hold,
                         [this] { return !shared.queue.empty() || shared.finishing || shared.abandon; });
        // With `finishing` alone the loop goes on until the queue is empty, so pictures accepted
        // before Finish still reach the file.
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
      // Read before Close, whose own failure comes back in `closed`; the file stays only if
      // opening, encoding and closing all went well.
      keep = !shared.abandon && !shared.failed;
    }
    bool closed = Close();
    std::error_code ignored;
    if (!keep || !closed || !open) std::filesystem::remove(shared.path, ignored);
  }
};
}  // namespace

// The recording's state and the thread that encodes it.
struct Mp4Recorder::Worker {
  Recording shared;
  std::thread thread;
  // Starts at -1 so that slot 0 is accepted.
  std::int64_t lastPts = -1;  // the main thread's alone
};

Mp4Recorder::Mp4Recorder(std::string path, Settings settings) : _path(std::move(path)), _worker(new Worker) {
  _worker->shared.settings = settings;
  _worker->shared.path = _path;
  // The thread keeps a plain pointer to the Worker, which stays valid because the destructor joins
  // before `_worker` is freed.
  _worker->thread = std::thread([w = _worker.get()] { Encoder(w->shared).Run(); });
}

Mp4Recorder::~Mp4Recorder() {
  Recording& w = _worker->shared;
  {
    std::lock_guard hold(w.lock);
    // After Finish the file is complete and must stay, so it is not abandoned.
    if (!w.finishing) w.abandon = true;
  }
  w.wake.notify_all();
  if (_worker->thread.joinable()) _worker->thread.join();
}

bool Mp4Recorder::CommitFrame(std::shared_ptr<const CameraFrame> frame, double timestamp) {
  if (!frame || frame->rgba.empty()) return false;
  Recording& w = _worker->shared;
  // Rounds to the nearest slot: at 30 frames a second 0.50 s and 0.51 s both give 15, so the
  // second is skipped, and 0.52 s gives 16.
  auto pts = static_cast<std::int64_t>(std::llround(timestamp * w.settings.frameRate));
  // A camera faster than the file's rate: the later picture of a slot is not needed.
  if (pts <= _worker->lastPts) return true;
  {
    std::unique_lock hold(w.lock);
    if (w.settings.waitWhenFull)
      w.room.wait(hold, [&w] { return w.queue.size() < kQueueFrames || w.failed; });
    if (w.failed || w.finishing) return false;
    if (w.queue.size() >= kQueueFrames) {
      ++w.dropped;
      return false;
    }
    w.queue.push_back({std::move(frame), pts});
  }
  // Set only once the picture is queued: after a drop, a later picture may still take the same
  // slot.
  _worker->lastPts = pts;
  w.wake.notify_one();
  return true;
}

bool Mp4Recorder::Finish(std::string& error) {
  Recording& w = _worker->shared;
  {
    std::lock_guard hold(w.lock);
    // Set under the lock so that the worker cannot miss it between testing its condition and
    // falling asleep.
    w.finishing = true;
  }
  w.wake.notify_all();
  if (_worker->thread.joinable()) _worker->thread.join();
  std::lock_guard hold(w.lock);
  if (w.failed) {
    error = w.error;
    return false;
  }
  // The worker sees no failure in an empty recording and keeps its file, so it is removed here.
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
