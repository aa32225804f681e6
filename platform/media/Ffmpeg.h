#pragma once

#include <string>

// What the players, the recorder and the camera share of FFmpeg.
namespace plk::media {

// FFmpeg's text for one of its error codes.
std::string AvError(int code);
// Turns FFmpeg's console chatter off for the process: the engine reports what matters on its own log.
void QuietFfmpeg();

}  // namespace plk::media
