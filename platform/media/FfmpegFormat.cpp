/*
 * Fills one process-wide table of libavformat function pointers by name at run time and hands the
 * same table, or the same stored failure, to each caller.
 */
#include "platform/media/FfmpegFormat.h"

#include <mutex>

#include "platform/base/RuntimeLibrary.h"

namespace plk::media::ffmpeg {

const FfmpegFormat* LoadFormat(std::string& error) {
  static FfmpegFormat f;
  // Kept beside the table because the load runs once: a failed load is not tried again, and later
  // calls report this same text.
  static std::string failure;
  static std::once_flag once;
  std::call_once(once, [] {
    // The major version comes from the headers compiled in, since callers read AVFormatContext
    // fields directly and another major may lay them out differently; 60 would give
    // "libavformat.so.60".
    const std::string soname = "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
    RuntimeLibrary library(soname.c_str());
    library.Bind(f.alloc_context, "avformat_alloc_context");
    library.Bind(f.open_input, "avformat_open_input");
    library.Bind(f.find_stream_info, "avformat_find_stream_info");
    library.Bind(f.find_best_stream, "av_find_best_stream");
    library.Bind(f.guess_frame_rate, "av_guess_frame_rate");
    library.Bind(f.read_frame, "av_read_frame");
    library.Bind(f.seek_frame, "av_seek_frame");
    library.Bind(f.close_input, "avformat_close_input");
    library.Bind(f.find_input_format, "av_find_input_format");
    library.Bind(f.alloc_output_context2, "avformat_alloc_output_context2");
    library.Bind(f.new_stream, "avformat_new_stream");
    library.Bind(f.avio_open, "avio_open");
    library.Bind(f.write_header, "avformat_write_header");
    library.Bind(f.interleaved_write_frame, "av_interleaved_write_frame");
    library.Bind(f.write_trailer, "av_write_trailer");
    library.Bind(f.avio_closep, "avio_closep");
    library.Bind(f.free_context, "avformat_free_context");
    failure = library.Failure();
  });
  // Overwrites the caller's text on success too, so a reason left by the MP4 reader is cleared
  // here.
  error = failure;
  // Callers use the pointers without testing them, so a failure withholds the whole table.
  return failure.empty() ? &f : nullptr;
}

}  // namespace plk::media::ffmpeg
