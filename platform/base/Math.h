#pragma once

#include <cmath>
#include <cstdint>

namespace plk {

// Small value types shared by the engine: positions, rectangles, colours.

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend bool operator==(Vec3, Vec3) = default;
};

// Nearest whole number with an exact half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
inline float RoundHalfEven(float x) {
  return std::nearbyint(x);
}

inline float Distance(Vec2 a, Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Axis-aligned rectangle: x, y is the top-left corner in screen space (y down).
struct RectF {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  friend bool operator==(RectF, RectF) = default;
};

struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;

  static constexpr Color Rgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), alpha};
  }
  Color WithAlpha(float factor) const {
    return {r, g, b, static_cast<std::uint8_t>(std::lround(a * std::fmin(1.f, std::fmax(0.f, factor))))};
  }
  friend bool operator==(Color, Color) = default;
};

// Multiplies two colours channel by channel (a tint applied to a colour).
inline Color Multiply(Color a, Color b) {
  auto mul = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

}  // namespace plk
