// The worker side of the camera: opens a video device through libavdevice and decodes its pictures
// into RGBA on a thread of its own.
#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/version.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/media/FfmpegFormat.h"
#include "platform/media/FfmpegModule.h"

namespace plk::media::ffmpeg {

namespace {

// libavdevice brings some eighty libraries of its own (screen grabbers, sound servers, capture cards), so it
// is loaded when a camera is first opened rather than with the module. It stays loaded: the input formats
// it registers live in it.
bool RegisterDevices(std::string& error) {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    const std::string name = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto registerAll =
        library ? reinterpret_cast<void (*)()>(dlsym(library, "avdevice_register_all")) : nullptr;
    if (!registerAll) {
      const char* why = dlerror();
      failure = "cannot load the camera input (" + (why ? std::string(why) : name) + ")";
      return;
    }
    registerAll();
  });
  error = failure;
  return failure.empty();
}

// An open device and its decoder, owned by the thread that reads it once that starts.
struct Device {
  explicit Device(const FfmpegFormat& f) : av(f) {}

  const FfmpegFormat& av;
  AVFormatContext* input = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  int stream = -1;

  ~Device() {
    sws_freeContext(sws);
    avcodec_free_context(&codec);
    av.close_input(&input);
  }

  void Read(CameraShared& camera) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    camera.playing = packet && frame;
    while (!camera.stop && packet && frame) {
      if (av.read_frame(input, packet) < 0) break;
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
        while (avcodec_receive_frame(codec, frame) >= 0) Convert(camera, *frame);
      av_packet_unref(packet);
    }
    camera.playing = false;
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  void Convert(CameraShared& camera, const AVFrame& f) {
    int w = f.width & ~1, h = f.height & ~1;
    sws = sws_getCachedContext(sws, f.width, f.height, static_cast<AVPixelFormat>(f.format), w, h,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws) return;
    auto out = std::make_shared<CameraFrame>();
    out->width = w;
    out->height = h;
    // swscale's vector code writes a little past the last row.
    out->rgba.resize(static_cast<std::size_t>(w) * h * 4 + 64);
    std::uint8_t* dst[1] = {out->rgba.data()};
    const int stride[1] = {w * 4};
    sws_scale(sws, f.data, f.linesize, 0, f.height, dst, stride);
    out->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::lock_guard hold(camera.lock);
    camera.newest = std::move(out);
    camera.fresh = true;
  }
};

}  // namespace

bool OpenCamera(CameraShared& camera, const std::string& device, int width, int height, std::string& error) {
  const FfmpegFormat* av = LoadFormat(error);
  if (!av || !RegisterDevices(error)) return false;
  const AVInputFormat* v4l2 = av->find_input_format("video4linux2");
  if (!v4l2) {
    error = "this FFmpeg has no camera input";
    return false;
  }
  auto opened = std::make_unique<Device>(*av);
  AVDictionary* options = nullptr;
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  av_dict_set(&options, "video_size", size.c_str(), 0);
  int r = av->open_input(&opened->input, device.c_str(), v4l2, &options);
  av_dict_free(&options);
  if (r < 0) {
    error = "cannot open " + device + ": " + AvError(r);
    return false;
  }
  if ((r = av->find_stream_info(opened->input, nullptr)) < 0) {
    error = device + " sends no picture: " + AvError(r);
    return false;
  }
  const AVCodec* decoder = nullptr;
  opened->stream = av->find_best_stream(opened->input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (opened->stream < 0 || !decoder) {
    error = device + " sends no picture we can read";
    return false;
  }
  opened->codec = avcodec_alloc_context3(decoder);
  if (!opened->codec ||
      avcodec_parameters_to_context(opened->codec, opened->input->streams[opened->stream]->codecpar) < 0 ||
      avcodec_open2(opened->codec, decoder, nullptr) < 0) {
    error = device + ": cannot decode its pictures";
    return false;
  }
  camera.thread = std::thread([&camera, reader = std::move(opened)] { reader->Read(camera); });
  return true;
}

}  // namespace plk::media::ffmpeg
