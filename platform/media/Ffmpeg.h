#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"

// What the players, the recorder and the camera share of FFmpeg.
namespace plk::media {

// FFmpeg's text for one of its error codes.
std::string AvError(int code);
// Takes FFmpeg's own output (its decoders', the x264 encoder's, the camera device's) off the console for
// the process: each whole line is kept, from any thread, for the game's log (TakeFfmpegLines). Debug
// chatter is dropped; what FFmpeg calls fatal is a warning, the rest plain lines.
void QuietFfmpeg();
// The lines FFmpeg wrote since the last call, oldest first, each with the log level it deserves. At
// most a thousand wait; more are counted in one line.
std::vector<std::pair<Log::Level, std::string>> TakeFfmpegLines();
// The level a line of FFmpeg's own level deserves in the game's log.
Log::Level LevelOfFfmpeg(int avLevel);

}  // namespace plk::media
