#include "platform/media/Ffmpeg.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace plk::media {

namespace {
constexpr std::size_t kMostWaiting = 1000;

struct Lines {
  std::mutex mutex;
  std::vector<std::pair<Log::Level, std::string>> waiting;
  std::size_t dropped = 0;
};
Lines& Gathered() {
  static Lines lines;
  return lines;
}

void Keep(int level, std::string text) {
  Lines& lines = Gathered();
  std::lock_guard lock(lines.mutex);
  if (lines.waiting.size() >= kMostWaiting) {
    ++lines.dropped;
    return;
  }
  lines.waiting.emplace_back(LevelOfFfmpeg(level), "ffmpeg: " + std::move(text));
}

void Callback(void* context, int level, const char* format, va_list args) {
  if (level > av_log_get_level()) return;
  // FFmpeg may write a line in pieces: each thread gathers its own until the line ends.
  thread_local std::string pending;
  thread_local int printPrefix = 1;
  char piece[1024];
  av_log_format_line2(context, level, format, args, piece, sizeof piece, &printPrefix);
  pending += piece;
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty()) Keep(level, std::move(line));
  }
}
}  // namespace

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

Log::Level LevelOfFfmpeg(int avLevel) {
  // A damaged clip makes FFmpeg report errors, but the engine says what that means for the player
  // itself; only what FFmpeg cannot go on from is worth a warning.
  return avLevel <= AV_LOG_FATAL ? Log::Level::Warning : Log::Level::Info;
}

void QuietFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_INFO);
    av_log_set_callback(Callback);
  });
}

std::vector<std::pair<Log::Level, std::string>> TakeFfmpegLines() {
  Lines& lines = Gathered();
  std::lock_guard lock(lines.mutex);
  std::vector<std::pair<Log::Level, std::string>> out = std::move(lines.waiting);
  lines.waiting.clear();
  if (lines.dropped > 0) {
    out.emplace_back(Log::Level::Info, "ffmpeg: " + std::to_string(lines.dropped) + " more lines left out");
    lines.dropped = 0;
  }
  return out;
}

}  // namespace plk::media
