#pragma once

#include <string>

#include "platform/media/MediaModule.h"

// Inside the FFmpeg module: the three workers its table hands out.
namespace plk::media::ffmpeg {

void DecodeClip(ClipShared& clip);
void Record(RecordingShared& recording);
bool OpenCamera(CameraShared& camera, const std::string& device, int width, int height, std::string& error);

// FFmpeg's text for an error code.
std::string AvError(int code);

}  // namespace plk::media::ffmpeg
