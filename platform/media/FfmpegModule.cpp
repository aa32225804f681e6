#include "platform/media/FfmpegModule.h"

extern "C" {
#include <libavutil/error.h>
}

namespace plk::media::ffmpeg {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace plk::media::ffmpeg

// The module's one export. A caller built against another interface gets nothing rather than a table
// that reads its state wrongly.
extern "C" __attribute__((visibility("default"))) const plk::media::Module* plinkora_ffmpeg_module(
    int version, std::size_t layout) {
  using namespace plk::media;
  static const Module module{kInterfaceVersion, kLayout, &ffmpeg::DecodeClip, &ffmpeg::Record,
                             &ffmpeg::OpenCamera};
  return version == kInterfaceVersion && layout == kLayout ? &module : nullptr;
}
