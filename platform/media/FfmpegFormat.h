#pragma once

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// Inside the FFmpeg module: libavformat, loaded on first use instead of linked. It brings some forty
// libraries of its own (network protocols, disc and file-share readers), and clips play without it;
// only recording, the camera and files the module's own MP4 reader refuses need it.
namespace plk::media::ffmpeg {

struct FfmpegFormat {
  decltype(&::avformat_alloc_context) alloc_context;
  decltype(&::avformat_open_input) open_input;
  decltype(&::avformat_find_stream_info) find_stream_info;
  decltype(&::av_find_best_stream) find_best_stream;
  decltype(&::av_guess_frame_rate) guess_frame_rate;
  decltype(&::av_read_frame) read_frame;
  decltype(&::av_seek_frame) seek_frame;
  decltype(&::avformat_close_input) close_input;
  decltype(&::av_find_input_format) find_input_format;
  decltype(&::avformat_alloc_output_context2) alloc_output_context2;
  decltype(&::avformat_new_stream) new_stream;
  decltype(&::avio_open) avio_open;
  decltype(&::avformat_write_header) write_header;
  decltype(&::av_interleaved_write_frame) interleaved_write_frame;
  decltype(&::av_write_trailer) write_trailer;
  decltype(&::avio_closep) avio_closep;
  decltype(&::avformat_free_context) free_context;
};

// libavformat's functions, loaded on the first call (on any thread) and kept; null with the reason when
// the library cannot be loaded.
const FfmpegFormat* LoadFormat(std::string& error);

}  // namespace plk::media::ffmpeg
