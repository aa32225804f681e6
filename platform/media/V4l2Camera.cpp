/*
 * Reads a video device through FFmpeg on a worker thread and hands its newest picture to the main
 * thread. Open loads libavdevice, builds a Reader with input and decoder, and starts its thread
 * last; Read then decodes packets, and Convert publishes each picture as RGBA under the Reader's
 * lock. DidUpdateThisFrame picks up the newest one, and pictures that were not fetched in time are
 * simply replaced. Close destroys the Reader, which stops and joins the thread before freeing what
 * it uses.
 */
#include "platform/media/V4l2Camera.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/version.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/media/Ffmpeg.h"
#include "platform/media/RuntimeLibrary.h"

namespace plk {

namespace {

// libavdevice brings some eighty libraries of its own (screen grabbers, sound servers, capture cards)
// that only the camera uses, and few players open it: it is loaded when a camera is first opened. It
// stays loaded: the input formats it registers live in it.
bool RegisterDevices(std::string& error) {
  // The attempt is made once per process and its outcome remembered, so a library installed after
  // a failure is found only by the next run.
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    // The major version is the one compiled against, since FFmpeg libraries of different major
    // versions do not fit together.
    const std::string name = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
    RuntimeLibrary library(name.c_str());
    void (*registerAll)() = nullptr;
    library.Bind(registerAll, "avdevice_register_all");
    if (registerAll) registerAll();
    // The package recommends the library rather than needs it: say which package brings it.
    if (!library.Failure().empty())
      failure = "the camera needs the package libavdevice" + std::to_string(LIBAVDEVICE_VERSION_MAJOR) +
                ", which is not installed (" + library.Failure() + ")";
  });
  error = failure;
  return failure.empty();
}

}  // namespace

// An open device, its decoder and the thread that reads it; the newest picture waits for the main thread.
struct V4l2Camera::Reader {
  // The thread uses all three FFmpeg objects, so it must end before they are freed. It looks at
  // `stop` only between packets, so the join can last until the device delivers or fails. After a
  // half-done Open they may be null, which the free functions accept.
  ~Reader() {
    stop = true;
    if (thread.joinable()) thread.join();
    sws_freeContext(sws);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
  }

  // Runs until asked to stop or until the device gives a read error, for instance when unplugged;
  // `playing` then turns false though the Reader still exists.
  void Read() {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    playing = packet && frame;
    while (!stop && packet && frame) {
      if (av_read_frame(input, packet) < 0) break;
      // A packet the decoder rejects is skipped and reading goes on. One packet may yield no
      // picture or several, so the decoder is emptied each time.
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
        while (avcodec_receive_frame(codec, frame) >= 0) Convert(*frame);
      av_packet_unref(packet);
    }
    playing = false;
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  void Convert(const AVFrame& f) {
    // Rounded down to even and scaled, not cropped: 641x481 comes out as 640x480.
    int w = f.width & ~1, h = f.height & ~1;
    // Returns the same scaler while size and format stay the same and replaces it when they
    // change.
    sws = sws_getCachedContext(sws, f.width, f.height, static_cast<AVPixelFormat>(f.format), w, h,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return;
    // A new buffer for each picture, because the main thread may still be holding the last one.
    auto out = std::make_shared<CameraFrame>();
    out->width = w;
    out->height = h;
    // swscale's vector code writes a little past the last row.
    out->rgba.resize(static_cast<std::size_t>(w) * h * 4 + 64);
    std::uint8_t* dst[1] = {out->rgba.data()};
    const int stride[1] = {w * 4};
    sws_scale(sws, f.data, f.linesize, 0, f.height, dst, stride);
    // Cuts the slack off again so that the size is exactly four bytes per pixel: 1228800 for
    // 640x480.
    out->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Locked only for the handover, so the main thread never waits for a conversion.
    std::lock_guard hold(lock);
    newest = std::move(out);
    fresh = true;
  }

  AVFormatContext* input = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  int stream = -1;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::atomic<bool> playing{false};
  std::mutex lock;
  std::shared_ptr<const CameraFrame> newest;
  bool fresh = false;
};

V4l2Camera::V4l2Camera(std::vector<std::string> devices) : _devices(std::move(devices)) {
  if (_devices.empty()) _devices = FindDevices();
}

// Defined here because Reader is incomplete in the header and `_reader` needs its destructor.
V4l2Camera::~V4l2Camera() = default;

std::vector<std::string> V4l2Camera::FindDevices() {
  std::vector<std::string> found;
  std::error_code ec;
  // With `ec` an unreadable folder gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) == 0) found.push_back(entry.path().string());
  }
  // Directory order is arbitrary, and the first entry counts as front-facing. The order is by
  // text, so video10 comes before video2.
  std::sort(found.begin(), found.end());
  return found;
}

bool V4l2Camera::Open(int width, int height, std::string& error) {
  // Lets go of the old device first, so a failed Open leaves the camera closed with no picture.
  Close();
  if (_devices.empty()) {
    error = "no camera found";
    return false;
  }
  media::QuietFfmpeg();
  if (!RegisterDevices(error)) return false;
  const AVInputFormat* v4l2 = av_find_input_format("video4linux2");
  if (!v4l2) {
    error = "this FFmpeg has no camera input";
    return false;
  }
  const std::string& device = _devices[_current];
  // Stays local until everything works: each early return destroys it and frees what was opened so
  // far.
  auto reader = std::make_unique<Reader>();
  AVDictionary* options = nullptr;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // The size is a request; Convert goes by the size of the pictures that arrive.
  av_dict_set(&options, "video_size", size.c_str(), 0);
  int r = avformat_open_input(&reader->input, device.c_str(), v4l2, &options);
  av_dict_free(&options);
  if (r < 0) {
    error = "cannot open " + device + ": " + media::AvError(r);
    return false;
  }
  if ((r = avformat_find_stream_info(reader->input, nullptr)) < 0) {
    error = device + " sends no picture: " + media::AvError(r);
    return false;
  }
  const AVCodec* decoder = nullptr;
  reader->stream = av_find_best_stream(reader->input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (reader->stream < 0 || !decoder) {
    error = device + " sends no picture we can read";
    return false;
  }
  reader->codec = avcodec_alloc_context3(decoder);
  if (!reader->codec ||
      avcodec_parameters_to_context(reader->codec, reader->input->streams[reader->stream]->codecpar) < 0 ||
      avcodec_open2(reader->codec, decoder, nullptr) < 0) {
    error = device + ": cannot decode its pictures";
    return false;
  }
  // Started once input, decoder and stream index are set, as the thread reads them without a lock.
  // Moving the unique_ptr afterwards does not move the Reader.
  reader->thread = std::thread([r = reader.get()] { r->Read(); });
  _reader = std::move(reader);
  return true;
}

void V4l2Camera::Close() {
  _reader.reset();
  _frame.reset();
}

bool V4l2Camera::IsPlaying() const {
  return _reader && _reader->playing;
}

// True once per new picture: clearing `fresh` makes a second call return false until Convert
// publishes another.
bool V4l2Camera::DidUpdateThisFrame(double) {
  if (!_reader) return false;
  std::lock_guard hold(_reader->lock);
  if (!_reader->fresh) return false;
  _reader->fresh = false;
  _frame = _reader->newest;
  return true;
}

void V4l2Camera::SetFrontFacing(bool front) {
  // Each swap asks for "the other one": the next camera found, round to the first again.
  if (_devices.empty() || front == IsFrontFacing()) return;
  // Takes effect at the next Open; a running Reader keeps its device. With two devices the index
  // goes 0, 1, 0; with one it stays 0.
  _current = (_current + 1) % _devices.size();
}

std::string V4l2Camera::Name() const {
  return _devices.empty() ? "no camera" : _devices[_current];
}

}  // namespace plk
