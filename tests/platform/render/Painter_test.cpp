#include "platform/render/Painter.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

namespace plk {
namespace {

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kCoral = Color::Rgb(0xFF6B4A);

// Draws into a 200 x 200 surface through the software renderer and reads pixels back.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(_surface, nullptr) << SDL_GetError();
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    ASSERT_NE(_renderer, nullptr) << SDL_GetError();
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    _painter.emplace(_renderer);
  }
  void TearDown() override {
    _painter.reset();  // its cached textures go before their renderer
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
  }

  Color At(int x, int y) {
    SDL_RenderFlush(_renderer);
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
    Color c;
    SDL_GetRGBA(reinterpret_cast<const std::uint32_t*>(row)[x], _surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  void ExpectPixel(int x, int y, Color expected, int tolerance = 3) {
    const Color c = At(x, y);
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " is " << int(c.r) << "," << int(c.g)
                                    << "," << int(c.b));
    EXPECT_NEAR(c.r, expected.r, tolerance);
    EXPECT_NEAR(c.g, expected.g, tolerance);
    EXPECT_NEAR(c.b, expected.b, tolerance);
  }
  int LitPixels(int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kSize); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, kSize); ++x) {
        const Color c = At(x, y);
        lit += (c.r | c.g | c.b) != 0;
      }
    }
    return lit;
  }

  static constexpr int kSize = 200;
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
  std::optional<Painter> _painter;
};

TEST_F(PainterTest, FilledCircleCoversItsInsideOnly) {
  _painter->FillCircle({100, 100}, 40, kCoral);
  ExpectPixel(100, 100, kCoral);
  ExpectPixel(100 + 36, 100, kCoral);
  ExpectPixel(100, 100 - 36, kCoral);
  ExpectPixel(100 + 43, 100, kBlack);
  ExpectPixel(100 + 30, 100 + 30, kBlack);  // 42 px out along the diagonal
  ExpectPixel(100 + 26, 100 + 26, kCoral);  // 37 px
}

TEST_F(PainterTest, RoundedRectLeavesCornersEmpty) {
  _painter->FillRoundedRect({40, 40, 120, 80}, 30, kWhite);
  ExpectPixel(100, 80, kWhite);
  ExpectPixel(41, 41, kBlack);
  ExpectPixel(158, 118, kBlack);
  ExpectPixel(46, 46, kBlack);  // 33 px from the corner's centre at 70, 70
  ExpectPixel(52, 52, kWhite);  // 25 px
  ExpectPixel(42, 80, kWhite);  // straight sides are full
  ExpectPixel(100, 41, kWhite);

  _painter->FillRect({10, 130, 40, 40}, kCoral);
  ExpectPixel(11, 131, kCoral);
  ExpectPixel(48, 168, kCoral);
  ExpectPixel(52, 150, kBlack);
}

TEST_F(PainterTest, StrokesCoverOnlyTheirBand) {
  _painter->StrokeRoundedRect({20, 20, 160, 60}, 20, 8, kWhite);
  ExpectPixel(100, 50, kBlack);
  ExpectPixel(100, 20, kWhite);
  ExpectPixel(100, 22, kWhite);
  ExpectPixel(100, 28, kBlack);
  ExpectPixel(20, 50, kWhite);
  ExpectPixel(21, 21, kBlack);  // the rounded corner stays open
}

TEST_F(PainterTest, VerticalGradientBlendsTopToBottom) {
  _painter->VerticalGradient({0, 0, 200, 200}, Color{255, 0, 0, 255}, Color{0, 0, 255, 255});
  ExpectPixel(100, 0, Color{255, 0, 0, 255}, 4);
  ExpectPixel(100, 199, Color{0, 0, 255, 255}, 4);
  ExpectPixel(100, 100, Color{127, 0, 128, 255}, 6);
}

TEST_F(PainterTest, DegenerateShapesDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(Painter&)> draw;
  };
  const Case cases[] = {
      {"circle of radius 0",
       [](Painter& p) {
         p.FillCircle({100, 100}, 0, kWhite);
       }},
      {"circle of negative radius",
       [](Painter& p) {
         p.FillCircle({100, 100}, -5, kWhite);
       }},
      {"circle at NaN",
       [&](Painter& p) {
         p.FillCircle({nan, 100}, 5, kWhite);
       }},
      {"rect of zero width",
       [](Painter& p) {
         p.FillRoundedRect({10, 10, 0, 50}, 5, kWhite);
       }},
      {"rect of NaN radius",
       [&](Painter& p) {
         p.FillRoundedRect({10, 10, 50, 50}, nan, kWhite);
       }},
      {"stroke of negative width",
       [](Painter& p) {
         p.StrokeRoundedRect({10, 10, 50, 50}, 5, -1, kWhite);
       }},
      {"transparent colour",
       [](Painter& p) {
         p.FillRect({10, 10, 50, 50}, Color{255, 255, 255, 0});
       }},
      {"gradient of zero height",
       [](Painter& p) {
         p.VerticalGradient({0, 0, 100, 0}, kWhite, kWhite);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_RenderClear(_renderer);
    c.draw(*_painter);
    EXPECT_EQ(LitPixels(0, 0, kSize, kSize), 0);
  }
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// Over the black surface: what a gradient row must come out as, for each way the painter draws one.
TEST_F(PainterTest, GradientsOfEveryKindBlendTheirRowsOverWhatIsBelow) {
  struct Case {
    const char* what;
    Color top;
    Color bottom;
    Color atTop;
    Color atMiddle;
    Color atBottom;
  };
  const Case cases[] = {
      {"two opaque colours",
       {255, 0, 0, 255},
       {0, 0, 255, 255},
       {255, 0, 0, 255},
       {127, 0, 128, 255},
       {0, 0, 255, 255}},
      {"one colour fading out",
       {0, 255, 0, 255},
       {0, 255, 0, 0},
       {0, 255, 0, 255},
       {0, 128, 0, 255},
       {0, 0, 0, 255}},
      {"one colour fading in",
       {255, 255, 255, 0},
       {255, 255, 255, 200},
       {0, 0, 0, 255},
       {100, 100, 100, 255},
       {199, 199, 199, 255}},
      {"two translucent colours",
       {255, 0, 0, 128},
       {0, 0, 255, 128},
       {128, 0, 0, 255},
       {64, 0, 64, 255},
       {0, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    _painter->VerticalGradient({0, 0, 200, 200}, c.top, c.bottom);
    ExpectPixel(100, 0, c.atTop, 4);
    ExpectPixel(100, 100, c.atMiddle, 6);
    ExpectPixel(100, 199, c.atBottom, 4);
    ExpectPixel(0, 100, c.atMiddle, 6);  // every column alike
  }
}

// A frame's shapes come from textures made at the first frame; a gradient whose colours change every
// frame (a clip's placeholder) makes none after its first.
TEST_F(PainterTest, ShapesAreDrawnFromTexturesMadeOnce) {
  auto frame = [&](int i) {
    _painter->FillRoundedRect({20, 20, 100, 60}, 16, kCoral);
    _painter->VerticalGradient({0, 100, 200, 100}, Color{0, 0, 0, 200}, Color{0, 0, 0, 0});
    const auto shade = static_cast<std::uint8_t>(i * 20);
    _painter->VerticalGradient({0, 0, 200, 100}, Color{shade, 0, 0, 255}, Color{0, shade, 255, 255});
    _painter->EndFrame();
  };
  frame(0);
  const int first = _painter->TexturesMade();
  EXPECT_GT(first, 0);
  for (int i = 1; i < 10; ++i) frame(i);
  EXPECT_EQ(_painter->TexturesMade(), first);
  _painter->FillRoundedRect({20, 20, 100, 60}, 24, kCoral);
  EXPECT_EQ(_painter->TexturesMade(), first + 1) << "another radius is another texture";
}

// An edge between pixels shades the pixel it crosses by how much of it is covered, as the triangles' edge
// ramp did; whole pixels are plain.
TEST_F(PainterTest, FillsShadeThePixelsTheirEdgesPartlyCover) {
  _painter->FillRect({10.4f, 10.6f, 20.2f, 19.8f}, kWhite);  // 10.4..30.6 x 10.6..30.4
  const Color sixty{153, 153, 153, 255};
  const Color forty{102, 102, 102, 255};
  ExpectPixel(9, 20, kBlack);
  ExpectPixel(10, 20, sixty);
  ExpectPixel(11, 20, kWhite);
  ExpectPixel(29, 20, kWhite);
  ExpectPixel(30, 20, sixty);
  ExpectPixel(31, 20, kBlack);
  ExpectPixel(20, 10, forty);
  ExpectPixel(20, 11, kWhite);
  ExpectPixel(20, 30, forty);
  ExpectPixel(20, 31, kBlack);
  ExpectPixel(10, 10, Color{61, 61, 61, 255}, 4);  // both edges: 0.6 x 0.4
  _painter->FillRect({50, 50, 0.5f, 10}, kWhite);  // thinner than a pixel: fainter
  ExpectPixel(50, 55, Color{128, 128, 128, 255});
  ExpectPixel(51, 55, kBlack);
  // Translucent: one blend per pixel, also where a rounded rectangle's bands and corners meet.
  _painter->FillRoundedRect({100, 100, 80, 60}, 20, Color{255, 255, 255, 128});
  for (auto [x, y] : {std::pair{140, 130}, {105, 130}, {140, 105}, {125, 125}, {175, 155 - 20}})
    ExpectPixel(x, y, Color{128, 128, 128, 255});
}

// What something opaque drawn later covers is left out: fills, large rounded rectangles, shapes from
// textures and gradient bands keep off the hole and paint all around it; clearing it paints it again.
TEST_F(PainterTest, AHoleIsLeftOutOfFillsAndCopiesUntilCleared) {
  struct Case {
    const char* name;
    std::function<void(Painter&)> draw;
  };
  const Color halfWhite{255, 255, 255, 128};
  const Case cases[] = {
      {"a fill",
       [](Painter& p) {
         p.FillRect({20, 20, 160, 160}, kWhite);
       }},
      {"a translucent fill",
       [&](Painter& p) {
         p.FillRect({20, 20, 160, 160}, halfWhite);
       }},
      {"a rounded rectangle from a texture",
       [](Painter& p) {
         p.FillRoundedRect({20, 20, 160, 160}, 8, kWhite);
       }},
      {"a gradient band",
       [&](Painter& p) {
         p.VerticalGradient({20, 20, 160, 160}, halfWhite, halfWhite);
       }},
      {"a gradient of opaque ends",
       [](Painter& p) {
         p.VerticalGradient({20, 20, 160, 160}, kWhite, kCoral);
       }},
  };
  const SDL_Rect hole{60, 70, 50, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    _painter->SetHole(&hole);
    c.draw(*_painter);
    EXPECT_EQ(LitPixels(60, 70, 110, 110), 0) << "nothing in the hole";
    // Just outside each of its sides, and beyond its corners.
    for (auto [x, y] : {std::pair{59, 90}, {110, 90}, {80, 69}, {80, 110}, {59, 69}, {110, 110}, {30, 30}})
      EXPECT_EQ(LitPixels(x, y, x + 1, y + 1), 1) << x << "," << y;
    _painter->SetHole(nullptr);
    c.draw(*_painter);
    EXPECT_EQ(LitPixels(60, 70, 110, 110), 50 * 40) << "the hole cleared";
  }
}

}  // namespace
}  // namespace plk
