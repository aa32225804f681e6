// The floor of the window bench: the least an SDL2 program can do to show a clip full screen at 60 frames
// a second. It decodes the clip with FFmpeg on the main thread at the clip's own rate, uploads each new
// picture into a streaming texture and copies that over the whole window, capped at 60 frames a second
// as the game is.
//   plinkora_minimal_window <clip.mp4> <frames>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

struct Clip {
  AVFormatContext* input = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int stream = -1;
  int width = 0;
  int height = 0;
  double rate = 30;
  // sws_scale may write a little past a tightly sized RGBA buffer.
  std::vector<std::uint8_t> rgba;

  ~Clip() {
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
  }

  bool Open(const char* path) {
    if (avformat_open_input(&input, path, nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(input, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0) return false;
    codec = avcodec_alloc_context3(decoder);
    if (avcodec_parameters_to_context(codec, input->streams[stream]->codecpar) < 0) return false;
    codec->thread_count = 1;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    width = codec->width;
    height = codec->height;
    AVRational r = input->streams[stream]->avg_frame_rate;
    if (r.num > 0 && r.den > 0) rate = av_q2d(r);
    rgba.resize(static_cast<std::size_t>(width) * height * 4 + 64);
    return true;
  }

  // The next picture into rgba, from the start again after the last; false when nothing decodes.
  bool Next() {
    for (int attempt = 0; attempt < 100000; ++attempt) {
      if (avcodec_receive_frame(codec, frame) == 0) {
        scale = sws_getCachedContext(scale, frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), width, height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int pitches[4] = {width * 4, 0, 0, 0};
        sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, pitches);
        return true;
      }
      if (av_read_frame(input, packet) < 0) {
        av_seek_frame(input, stream, 0, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plinkora_minimal_window <clip.mp4> <frames>\n");
    return 2;
  }
  const long frames = std::atol(argv[2]);
  Clip clip;
  if (!clip.Open(argv[1])) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  // The software renderer shows its frames through the window system's own buffer, not through OpenGL.
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  if (driver && SDL_strcmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                        kWindowHeight, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                                      SDL_TEXTUREACCESS_STREAMING, clip.width, clip.height)
                                  : nullptr;
  if (!texture) {
    std::fprintf(stderr, "cannot draw: %s\n", SDL_GetError());
    return 1;
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 start = SDL_GetPerformanceCounter();
  long shown = -1;
  for (long f = 0; f < frames; ++f) {
    const Uint64 now = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) f = frames;
    // The clip's picture that is due now, decoding only when it changes.
    const long due = static_cast<long>(static_cast<double>(now - start) / frequency * clip.rate);
    if (due != shown) {
      if (!clip.Next()) return 1;
      SDL_UpdateTexture(texture, nullptr, clip.rgba.data(), clip.width * 4);
      shown = due;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
