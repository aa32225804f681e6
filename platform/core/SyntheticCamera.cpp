#include "platform/core/SyntheticCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plk {

namespace {
constexpr int kBars = 7;
constexpr std::uint8_t kBarColours[kBars][3] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                                {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
constexpr double kSweepSeconds = 2;
constexpr int kCounterBits = 12;
}  // namespace

SyntheticCamera::SyntheticCamera(int width, int height, double frameRate)
    : _width(std::max(2, width & ~1)), _height(std::max(2, height & ~1)), _frameRate(frameRate) {}

// The still part of the picture, drawn with the first picture rather than with the camera: every run
// makes one as a stand-in, and few ever open it.
void SyntheticCamera::DrawBars() {
  _bars.resize(static_cast<std::size_t>(_width) * _height * 4);
  for (int y = 0; y < _height; ++y)
    for (int x = 0; x < _width; ++x) {
      const std::uint8_t* c = kBarColours[x * kBars / _width];
      std::uint8_t* p = &_bars[(static_cast<std::size_t>(y) * _width + x) * 4];
      // The lower quarter darkens downwards, so a picture upside down is easy to see.
      float shade = y < _height * 3 / 4 ? 1.f : 1.f - 0.8f * (y - _height * 3 / 4) / (_height / 4.f);
      p[0] = static_cast<std::uint8_t>(c[0] * shade);
      p[1] = static_cast<std::uint8_t>(c[1] * shade);
      p[2] = static_cast<std::uint8_t>(c[2] * shade);
      p[3] = 255;
    }
}

std::string SyntheticCamera::Name() const {
  return _front ? "test picture (front)" : "test picture (back)";
}

bool SyntheticCamera::Open(int, int, std::string& error) {
  if (!failWith.empty()) {
    error = failWith;
    return false;
  }
  _open = true;
  _openedAt = -1;
  _index = -1;
  _frame.reset();
  return true;
}

void SyntheticCamera::Close() {
  _open = false;
  _frame.reset();
}

bool SyntheticCamera::DidUpdateThisFrame(double now) {
  if (!_open) return false;
  if (_openedAt < 0) _openedAt = now;
  auto due = static_cast<std::int64_t>(std::floor((now - _openedAt) * _frameRate + 1e-9));
  if (due <= _index) return false;
  _index = due;
  Draw(due);
  return true;
}

void SyntheticCamera::Draw(std::int64_t index) {
  if (_bars.empty()) DrawBars();
  std::shared_ptr<CameraFrame> out;
  for (auto& f : _pool)
    if (f.use_count() == 1) out = f;
  if (!out) {
    out = std::make_shared<CameraFrame>();
    out->width = _width;
    out->height = _height;
    out->rgba.resize(_bars.size());
    _pool.push_back(out);
  }
  std::memcpy(out->rgba.data(), _bars.data(), _bars.size());
  auto fill = [&](int x0, int y0, int w, int h, const std::uint8_t rgb[3]) {
    for (int y = std::max(0, y0); y < std::min(_height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(_width, x0 + w); ++x) {
        std::uint8_t* p = &out->rgba[(static_cast<std::size_t>(y) * _width + x) * 4];
        p[0] = rgb[0];
        p[1] = rgb[1];
        p[2] = rgb[2];
      }
  };
  // A block sweeps across the middle and back; its colour tells the two cameras apart.
  double phase = std::fmod(index / (_frameRate * kSweepSeconds), 2.0);
  double across = phase < 1 ? phase : 2 - phase;
  int block = _width / 5;
  const std::uint8_t front[3] = {255, 107, 74}, back[3] = {123, 223, 242};
  fill(static_cast<int>(across * (_width - block)), _height / 2 - block / 2, block, block,
       _front ? front : back);
  // The frame's number in white and black cells along the top.
  const std::uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  int cell = _width / (kCounterBits + 2);
  for (int bit = 0; bit < kCounterBits; ++bit)
    fill(cell * (bit + 1), cell, cell - 2, cell, (index >> (kCounterBits - 1 - bit)) & 1 ? white : black);
  _frame = out;
  ++_drawn;
}

}  // namespace plk
