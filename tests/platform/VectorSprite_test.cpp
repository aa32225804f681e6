/*
 * Tests the path from sprite JSON to pixels. The library tests parse inline text and check the
 * stored shapes, the replacement of sprites by name and the error messages. The painter tests draw
 * into an in-memory SDL surface and read single pixels or counts of lit pixels back, mostly a few
 * pixels away from an edge so that its soft ramp does not matter. The sprite tests at the end join
 * both halves: they load sprites through the library and draw them through the painter. Expected
 * values are worked out from the geometry and from alpha blending over a black background.
 */
#include "platform/VectorSprite.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Painter.h"

namespace plk {
namespace {

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};
// The same colour as the "#FF6B4A" in the parser test; its three channels all differ, so a swapped
// pair shows up.
constexpr Color kCoral = Color::Rgb(0xFF6B4A);

// The body is the inside of the "sprites" object: one or more "name": {...} members separated by
// commas, without outer braces.
std::string Sprites(const std::string& body) {
  return R"({"sprites": {)" + body + "}}";
}

TEST(SpriteLibraryTest, ReadsEveryShapeKindInOrder) {
  SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadText(Sprites(R"("b": {"viewBox": [100, 50], "shapes": [
      {"circle": [10, 20, 5]},
      {"ring": [50, 25, 20], "width": 6, "color": "#FF6B4A"},
      {"rect": [1, 2, 30, 40], "radius": 8, "color": "#11223380"},
      {"polygon": [0, 0, 10, 0, 10, 10]},
      {"line": [1, 2, 3, 4], "width": 8, "color": "tint"},
      {"polyline": [0, 0, 5, 5, 9, 0], "width": 2.5, "closed": true}]},
      "a": {"viewBox": [10, 10], "shapes": [{"circle": [5, 5, 5]}]})"),
                               "test.json", error))
      << error;
  // "b" stands before "a" in the text, so a library that sorted its names would fail here.
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(library.Find("missing"), nullptr);
  const VectorSprite* sprite = library.Find("b");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->viewBox, (Vec2{100, 50}));
  ASSERT_EQ(sprite->shapes.size(), 6u);
  const auto& s = sprite->shapes;

  EXPECT_EQ(s[0].kind, SpriteShapeKind::kCircle);
  EXPECT_EQ(s[0].center, (Vec2{10, 20}));
  EXPECT_EQ(s[0].radius, 5);
  // The circle gives no colour, which makes it tinted with white as its own colour; a fixed
  // colour, as on the ring, switches tinting off.
  EXPECT_TRUE(s[0].tinted);
  EXPECT_EQ(s[0].color, kWhite);

  EXPECT_EQ(s[1].kind, SpriteShapeKind::kRing);
  EXPECT_EQ(s[1].width, 6);
  EXPECT_FALSE(s[1].tinted);
  EXPECT_EQ(s[1].color, kCoral);

  EXPECT_EQ(s[2].kind, SpriteShapeKind::kRect);
  EXPECT_EQ(s[2].rect, (RectF{1, 2, 30, 40}));
  EXPECT_EQ(s[2].radius, 8);
  // Eight hex digits carry alpha in the last pair: "#11223380" ends in 0x80, about half opaque.
  EXPECT_EQ(s[2].color, (Color{0x11, 0x22, 0x33, 0x80}));

  EXPECT_EQ(s[3].kind, SpriteShapeKind::kPolygon);
  EXPECT_EQ(s[3].points, (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}}));

  // "line" has no kind of its own: its four numbers become an open polyline of two points. The
  // colour "tint" spells out what leaving the colour away means.
  EXPECT_EQ(s[4].kind, SpriteShapeKind::kPolyline);
  EXPECT_EQ(s[4].points, (std::vector<Vec2>{{1, 2}, {3, 4}}));
  EXPECT_FALSE(s[4].closed);
  EXPECT_TRUE(s[4].tinted);

  EXPECT_EQ(s[5].kind, SpriteShapeKind::kPolyline);
  EXPECT_EQ(s[5].width, 2.5f);
  EXPECT_TRUE(s[5].closed);
}

TEST(SpriteLibraryTest, LaterFileReplacesSpritesOfTheSameName) {
  SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadText(Sprites(R"("a": {"viewBox": [10, 10], "shapes": [{"circle": [5, 5, 1]}]})"),
                               "one.json", error));
  ASSERT_TRUE(library.LoadText(Sprites(R"("c": {"viewBox": [9, 9], "shapes": [{"circle": [1, 1, 1]}]},
                                          "a": {"viewBox": [20, 20], "shapes": [{"circle": [5, 5, 2]}]})"),
                               "two.json", error));
  // The second file lists "c" before its new "a", yet "a" stays first: a replaced sprite keeps its
  // old place and new names are appended.
  EXPECT_EQ(library.Names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(library.Find("a")->viewBox, (Vec2{20, 20}));
}

TEST(SpriteLibraryTest, MalformedInputIsRejectedWithAMessageAndChangesNothing) {
  struct Case {
    const char* what;
    std::string json;
    // Fragments that must all occur in the error; matching pieces leaves the wording around them
    // free to change.
    std::vector<std::string> mentions;
  };
  // A valid shape, so that a case using it can fail only for the defect it is about.
  const std::string circle = R"({"circle": [5, 5, 4]})";
  // Takes the text of a comma-separated shape list and wraps it in a sprite "heart" with a valid
  // view box, which leaves the shapes as the sole source of errors.
  auto sprite = [](const std::string& shapes) {
    return Sprites(R"("heart": {"viewBox": [100, 100], "shapes": [)" + shapes + "]}");
  };
  // Shape numbers in the messages count from 0: the odd polygon follows two good circles and is
  // reported as shape 2. Such cases also show that good shapes before a bad one do not get the
  // sprite stored.
  const Case cases[] = {
      {"truncated JSON",
       R"({"sprites": {"heart": {"viewBox": [100,)",
       {"bad.json:", "not valid JSON", "line 1"}},
      {"no sprites object", R"({"icons": {}})", {"bad.json:", "\"sprites\""}},
      {"sprite is not an object", Sprites(R"("heart": [1, 2])"), {"sprite \"heart\"", "object"}},
      {"missing viewBox",
       Sprites(R"("heart": {"shapes": [)" + circle + "]}"),
       {"bad.json: sprite \"heart\": missing viewBox"}},
      {"viewBox with a zero side",
       Sprites(R"("heart": {"viewBox": [0, 10], "shapes": [)" + circle + "]}"),
       {"sprite \"heart\"", "viewBox"}},
      {"no shapes",
       Sprites(R"("heart": {"viewBox": [10, 10], "shapes": []})"),
       {"sprite \"heart\"", "shapes"}},
      {"odd polygon coordinates",
       sprite(circle + "," + circle + R"(, {"polygon": [0, 0, 10, 0, 10, 10, 5]})"),
       {"bad.json: sprite \"heart\" shape 2: polygon needs an even number of at least 6 coordinates"}},
      {"polygon of two points", sprite(R"({"polygon": [0, 0, 10, 0]})"), {"shape 0", "polygon needs"}},
      {"unknown shape kind",
       sprite(circle + R"(, {"triangle": [0, 0, 1, 1, 2, 0]})"),
       {"sprite \"heart\" shape 1", "unknown shape kind \"triangle\""}},
      {"two shape kinds", sprite(R"({"circle": [5, 5, 4], "rect": [0, 0, 1, 1]})"), {"shape 0", "both"}},
      {"misspelt option",
       sprite(R"({"circle": [5, 5, 4], "colour": "#FFFFFF"})"),
       {"shape 0", "unknown key \"colour\""}},
      {"short colour", sprite(R"({"circle": [5, 5, 4], "color": "#FFF"})"), {"shape 0", "color", "\"#FFF\""}},
      {"colour with non-hex digits",
       sprite(R"({"circle": [5, 5, 4], "color": "#GG0000"})"),
       {"shape 0", "color", "#GG0000"}},
      {"colour as a number", sprite(R"({"circle": [5, 5, 4], "color": 16777215})"), {"shape 0", "color"}},
      {"circle without radius", sprite(R"({"circle": [5, 5]})"), {"shape 0", "circle needs [cx, cy, r]"}},
      {"negative radius", sprite(R"({"circle": [5, 5, -1]})"), {"shape 0", "radius must be positive"}},
      {"coordinate as text", sprite(R"({"circle": [5, "5", 1]})"), {"shape 0", "array of numbers"}},
      {"ring without width", sprite(R"({"ring": [5, 5, 4]})"), {"shape 0", "width"}},
      {"line of three numbers", sprite(R"({"line": [0, 0, 10], "width": 2})"), {"shape 0", "line needs"}},
      {"line of zero width", sprite(R"({"line": [0, 0, 10, 10], "width": 0})"), {"shape 0", "width"}},
      {"odd polyline",
       sprite(R"({"polyline": [0, 0, 10, 10, 20], "width": 2})"),
       {"shape 0", "polyline needs"}},
      {"closed as text",
       sprite(R"({"polyline": [0, 0, 10, 10], "width": 2, "closed": "yes"})"),
       {"shape 0", "closed"}},
      {"flat rect", sprite(R"({"rect": [0, 0, 10, 0]})"), {"shape 0", "rect width and height"}},
      {"negative corner radius", sprite(R"({"rect": [0, 0, 10, 10], "radius": -2})"), {"shape 0", "radius"}},
      {"shape is not an object", sprite("[1, 2, 3]"), {"shape 0", "object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteLibrary library;
    std::string error;
    // A good sprite goes in first, so that the checks after the failed load can tell an untouched
    // library from one that was cleared or partly filled.
    ASSERT_TRUE(library.LoadText(Sprites(R"("old": {"viewBox": [10, 10], "shapes": [)" + circle + "]}"),
                                 "old.json", error));
    EXPECT_FALSE(library.LoadText(c.json, "bad.json", error));
    for (const std::string& part : c.mentions) EXPECT_NE(error.find(part), std::string::npos) << error;
    EXPECT_NE(library.Find("old"), nullptr);
    // Holds also where the view box and the first shapes of "heart" were fine: a sprite is taken
    // whole or not at all.
    EXPECT_EQ(library.Find("heart"), nullptr);
    EXPECT_EQ(library.Names().size(), 1u);
  }
}

TEST(SpriteLibraryTest, MissingFileIsReportedWithItsPath) {
  SpriteLibrary library;
  std::string error;
  EXPECT_FALSE(library.LoadFile("/nonexistent/sprites.json", error));
  EXPECT_NE(error.find("/nonexistent/sprites.json"), std::string::npos) << error;
}

// Draws into a 200 x 200 surface through the software renderer and reads pixels back.
class PainterTest : public ::testing::Test {
 protected:
  // The order matters: the renderer draws into the surface and the painter needs the renderer. A
  // failed ASSERT here skips the test body, but TearDown still runs, which is why it checks both
  // pointers for null.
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
    // The renderer goes first because it still refers to the surface.
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
  }

  // Reads one pixel of the surface. SDL may hold draw commands back in a batch, so they are
  // flushed first; without that the surface could still show the state before the last call. The
  // coordinates are not checked and must lie in 0..kSize-1.
  Color At(int x, int y) {
    SDL_RenderFlush(_renderer);
    // The pitch counts bytes and may include padding, so the row is found on a byte pointer before
    // it is read as 32-bit pixels.
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
    Color c;
    SDL_GetRGBA(reinterpret_cast<const std::uint32_t*>(row)[x], _surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  // Compares red, green and blue but not alpha. The default tolerance of 3 absorbs rounding in
  // blending.
  void ExpectPixel(int x, int y, Color expected, int tolerance = 3) {
    const Color c = At(x, y);
    // The casts to int make the channels print as numbers; as 8-bit values they would be written
    // as characters.
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " is " << int(c.r) << "," << int(c.g)
                                    << "," << int(c.b));
    EXPECT_NEAR(c.r, expected.r, tolerance);
    EXPECT_NEAR(c.g, expected.g, tolerance);
    EXPECT_NEAR(c.b, expected.b, tolerance);
  }
  // Counts pixels that are not pure black in x0..x1-1 by y0..y1-1, cut to the surface. Even the
  // faintest edge pixel counts, so the background must have been cleared to black.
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
  // Optional because a painter is built from a renderer, which does not exist before SetUp has
  // run.
  std::optional<Painter> _painter;
};

TEST_F(PainterTest, FilledCircleCoversItsInsideOnly) {
  _painter->FillCircle({100, 100}, 40, kCoral);
  ExpectPixel(100, 100, kCoral);
  // With a radius of 40, samples at 36 and 43 px stand clear of the soft edge on either side.
  ExpectPixel(100 + 36, 100, kCoral);
  ExpectPixel(100, 100 - 36, kCoral);
  ExpectPixel(100 + 43, 100, kBlack);
  // The diagonal samples tell a circle from a square: (130, 130) lies within the 80 x 80 bounding
  // box but outside the radius.
  ExpectPixel(100 + 30, 100 + 30, kBlack);  // 42 px out along the diagonal
  ExpectPixel(100 + 26, 100 + 26, kCoral);  // 37 px
}

TEST_F(PainterTest, ConcavePolygonLeavesItsNotchEmpty) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
  };
  // An L: a 40 x 120 upright bar at x 40..80 and a foot at y 120..160 out to x 160.
  const std::vector<Vec2> clockwise = {{40, 40}, {80, 40}, {80, 120}, {160, 120}, {160, 160}, {40, 160}};
  // The same outline in different notations: direction, starting point and redundant points must
  // not change what is filled.
  const Case cases[] = {
      {"clockwise", clockwise},
      {"counter-clockwise", {clockwise.rbegin(), clockwise.rend()}},
      {"starting at the inner corner", {{80, 120}, {160, 120}, {160, 160}, {40, 160}, {40, 40}, {80, 40}}},
      {"with a repeated point and a collinear one",
       {{40, 40}, {80, 40}, {80, 40}, {80, 80}, {80, 120}, {160, 120}, {160, 160}, {40, 160}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SDL_RenderClear fills with the current draw colour, so black is set again before the
    // previous case is wiped.
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    _painter->FillPolygon(c.points, kWhite);
    ExpectPixel(60, 60, kWhite);    // upright bar
    ExpectPixel(60, 140, kWhite);   // corner
    ExpectPixel(140, 140, kWhite);  // foot
    ExpectPixel(120, 80, kBlack);   // notch
    // A plain triangle fan from (40, 40) would contain the triangle (40, 40), (80, 120), (160,
    // 120) and so paint this pixel.
    ExpectPixel(84, 116, kBlack);   // notch, next to the inner corner
    ExpectPixel(100, 30, kBlack);
    ExpectPixel(170, 140, kBlack);
  }
}

TEST_F(PainterTest, RoundedRectLeavesCornersEmpty) {
  // The box spans x 40..160 and y 40..120, which puts the corner centres 30 px inside it, the
  // first at (70, 70) and the last at (130, 90).
  _painter->FillRoundedRect({40, 40, 120, 80}, 30, kWhite);
  ExpectPixel(100, 80, kWhite);
  ExpectPixel(41, 41, kBlack);
  // Two pixels inside the box, but about 40 px from the corner centre at (130, 90) and so beyond
  // the radius of 30.
  ExpectPixel(158, 118, kBlack);
  ExpectPixel(46, 46, kBlack);  // 33 px from the corner's centre at 70, 70
  ExpectPixel(52, 52, kWhite);  // 25 px
  ExpectPixel(42, 80, kWhite);  // straight sides are full
  ExpectPixel(100, 41, kWhite);

  // Spans x 10..50 and y 130..170, clear of the shape above; pixels right in two of its corners
  // must be filled, unlike those of the rounded one.
  _painter->FillRect({10, 130, 40, 40}, kCoral);
  ExpectPixel(11, 131, kCoral);
  ExpectPixel(48, 168, kCoral);
  ExpectPixel(52, 150, kBlack);
}

TEST_F(PainterTest, StrokesCoverOnlyTheirBand) {
  // The stroke is centred on the outline: a width of 8 reaches 4 px to either side, so the top
  // band covers y 16..24 and the left one x 16..24.
  _painter->StrokeRoundedRect({20, 20, 160, 60}, 20, 8, kWhite);
  ExpectPixel(100, 50, kBlack);
  ExpectPixel(100, 20, kWhite);
  ExpectPixel(100, 22, kWhite);
  ExpectPixel(100, 28, kBlack);
  ExpectPixel(20, 50, kWhite);
  // About 26 px from the corner centre at (40, 40), while the band ends at 20 + 4 = 24.
  ExpectPixel(21, 21, kBlack);  // the rounded corner stays open

  // The band runs from 35 to 45 px around the centre: the samples at 40 and 38 px are inside it,
  // those at 48 and 30 px outside.
  _painter->StrokeCircle({100, 140}, 40, 10, kCoral);
  ExpectPixel(100, 140, kBlack);
  ExpectPixel(140, 140, kCoral);
  ExpectPixel(100, 102, kCoral);
  ExpectPixel(148, 140, kBlack);
  ExpectPixel(130, 140, kBlack);
}

TEST_F(PainterTest, LineHasRoundCaps) {
  _painter->Line({60, 100}, {140, 100}, 20, kWhite);
  ExpectPixel(100, 100, kWhite);
  ExpectPixel(100, 92, kWhite);
  ExpectPixel(100, 113, kBlack);
  ExpectPixel(148, 100, kWhite);  // cap reaches half the width past the end
  ExpectPixel(153, 100, kBlack);
  // The cap is a half circle of radius 10 around (140, 100), and this pixel is about 11 px from
  // that point.
  ExpectPixel(148, 92, kBlack);  // a square cap would fill this corner
  ExpectPixel(52, 108, kBlack);
}

TEST_F(PainterTest, ThickStrokesKeepTheirWidthAtFractionalPositions) {
  // The software renderer once swallowed triangles of the edge ramp next to the solid core, thinning
  // horizontal strokes by a pixel; summed coverage across the stroke has to match its width.
  const float width = 10.3f;
  const Vec2 path[] = {{20.4f, 60.3f}, {180.6f, 60.3f}, {180.6f, 140.7f}, {20.4f, 140.7f}};
  _painter->Polyline(path, width, kWhite, true);
  // Adds up 21 pixels in a straight run across one side. White on black makes red / 255 the
  // covered share of a pixel, so the sum is the stroke's width in pixels, partly covered edges
  // included.
  auto coverage = [&](int x0, int y0, int dx, int dy) {
    float sum = 0;
    for (int i = 0; i < 21; ++i) sum += At(x0 + i * dx, y0 + i * dy).r / 255.f;
    return sum;
  };
  // These columns keep clear of the vertical sides, which end near x 25.6 and begin again near x
  // 175.5; otherwise the sum would count a side along its length.
  for (int x = 30; x < 170; x += 7) {
    SCOPED_TRACE(testing::Message() << "column " << x);
    // The top side covers y 55.15 to 65.45: nine full pixels plus 0.85 and 0.45 at the edges give
    // 10.3. Losing one row of pixels would exceed the tolerance of 0.8.
    EXPECT_NEAR(coverage(x, 50, 0, 1), width, 0.8f);
    EXPECT_NEAR(coverage(x, 130, 0, 1), width, 0.8f);
  }
  for (int y = 70; y < 130; y += 7) {
    SCOPED_TRACE(testing::Message() << "row " << y);
    EXPECT_NEAR(coverage(10, y, 1, 0), width, 0.8f);
    EXPECT_NEAR(coverage(170, y, 1, 0), width, 0.8f);
  }
  ExpectPixel(100, 100, kBlack);
}

TEST_F(PainterTest, TranslucentPolylineDoesNotDarkenItsJoins) {
  // Overlapping segment pieces would blend twice where they meet and show a brighter joint.
  const Color half = kWhite.WithAlpha(0.5f);
  const Vec2 corner[] = {{40, 40}, {160, 40}, {160, 160}};
  _painter->Polyline(corner, 16, half, false);
  // A pixel in the middle of a segment is the reference for the joint. Half-opaque white over
  // black gives about 128; blended twice it would be about 192, far outside the tolerance.
  const Color segment = At(100, 40);
  EXPECT_NEAR(segment.r, 128, 4);
  ExpectPixel(160, 40, segment);  // the joint itself
  // This point lies in the bands of both segments, y 32..48 and x 152..168, so drawing them
  // separately would blend it twice.
  ExpectPixel(155, 45, segment);  // inside of the turn
  ExpectPixel(164, 36, segment);  // outside of the turn, in the round join
  ExpectPixel(160, 100, segment);
}

TEST_F(PainterTest, SpriteIsTintedAndFittedIntoItsBox) {
  SpriteLibrary library;
  std::string error;
  ASSERT_TRUE(library.LoadText(Sprites(R"("banner": {"viewBox": [100, 50], "shapes": [
      {"rect": [0, 0, 100, 50]},
      {"circle": [25, 25, 10], "color": "#808080"},
      {"circle": [75, 25, 10], "color": "#FFFFFF80"}]})"),
                               "t.json", error))
      << error;
  const VectorSprite& banner = *library.Find("banner");

  // 100 x 50 in a 200 x 200 box: scaled by 2 and centred vertically, so it spans y 50..150.
  _painter->DrawSprite(banner, {0, 0, 200, 200}, Color{255, 128, 64, 255});
  ExpectPixel(100, 45, kBlack);
  ExpectPixel(100, 155, kBlack);
  ExpectPixel(100, 60, Color{255, 128, 64, 255});    // tinted white becomes the tint
  ExpectPixel(50, 100, Color{128, 128, 128, 255});   // a fixed colour ignores the tint
  // The second circle's centre (75, 25) lands at (2 * 75, 50 + 2 * 25). Its alpha of 0x80 lifts
  // green from 128 to 192 and blue from 64 to 160, while red is already full.
  ExpectPixel(150, 100, Color{255, 192, 160, 255});  // half-transparent white over the tinted rect

  // Clears with the current draw colour, so it counts on drawing having left SetUp's black in
  // place.
  SDL_RenderClear(_renderer);
  _painter->DrawSprite(banner, {0, 0, 200, 200}, Color{200, 100, 50, 255}, 0.5f);
  ExpectPixel(100, 60, Color{100, 50, 25, 255});
  // Opacity applies to each shape, not to the finished picture: the rect leaves (100, 50, 25), and
  // 128 at half strength over it gives 114, 89 and 77.
  ExpectPixel(50, 100, Color{114, 89, 77, 255});  // grey at half over the half-faded tint

  SDL_RenderClear(_renderer);
  _painter->DrawSprite(banner, {0, 0, 200, 200}, Color{255, 255, 255, 128});  // the tint's alpha fades it all
  ExpectPixel(100, 60, Color{128, 128, 128, 255});
  // The circle's own half alpha times the tint's half is a quarter: 128 + 127 / 4 is about 160.
  ExpectPixel(150, 100, Color{160, 160, 160, 255}, 4);  // quarter-strength white over the grey
}

TEST_F(PainterTest, VerticalGradientBlendsTopToBottom) {
  _painter->VerticalGradient({0, 0, 200, 200}, Color{255, 0, 0, 255}, Color{0, 0, 255, 255});
  ExpectPixel(100, 0, Color{255, 0, 0, 255}, 4);
  ExpectPixel(100, 199, Color{0, 0, 255, 255}, 4);
  // Halfway down both ends weigh the same; the wider tolerance leaves room for rounding in the
  // interpolation.
  ExpectPixel(100, 100, Color{127, 0, 128, 255}, 6);
}

TEST_F(PainterTest, DegenerateShapesDrawNothingAndZeroLengthLinesDrawADot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(Painter&)> draw;
    // When true, the case must leave a white dot of about 10 px around (100, 100), which is what
    // the loop below measures.
    bool drawsSomething;
  };
  const std::vector<Vec2> two = {{10, 10}, {50, 50}};
  // Enough points for a polygon, but they enclose no area.
  const std::vector<Vec2> collinear = {{10, 10}, {50, 50}, {90, 90}};
  const std::vector<Vec2> none;
  const std::vector<Vec2> one = {{100, 100}};
  const Case cases[] = {
      {"circle of radius 0",
       [](Painter& p) {
         p.FillCircle({100, 100}, 0, kWhite);
       },
       false},
      {"circle of negative radius",
       [](Painter& p) {
         p.FillCircle({100, 100}, -5, kWhite);
       },
       false},
      {"circle at NaN",
       [&](Painter& p) {
         // NaN makes ordered comparisons false, so a check such as "radius <= 0" would not stop
         // it; here the radius is valid and just the centre is NaN.
         p.FillCircle({nan, 100}, 5, kWhite);
       },
       false},
      {"ring of zero width",
       [](Painter& p) {
         p.StrokeCircle({100, 100}, 20, 0, kWhite);
       },
       false},
      {"rect of zero width",
       [](Painter& p) {
         p.FillRoundedRect({10, 10, 0, 50}, 5, kWhite);
       },
       false},
      {"rect of NaN radius",
       [&](Painter& p) {
         p.FillRoundedRect({10, 10, 50, 50}, nan, kWhite);
       },
       false},
      {"stroke of negative width",
       [](Painter& p) {
         p.StrokeRoundedRect({10, 10, 50, 50}, 5, -1, kWhite);
       },
       false},
      {"transparent colour",
       [](Painter& p) {
         p.FillRect({10, 10, 50, 50}, Color{255, 255, 255, 0});
       },
       false},
      {"polygon of two points", [&](Painter& p) { p.FillPolygon(two, kWhite); }, false},
      {"collinear polygon", [&](Painter& p) { p.FillPolygon(collinear, kWhite); }, false},
      {"empty polygon", [&](Painter& p) { p.FillPolygon(none, kWhite); }, false},
      {"empty polyline", [&](Painter& p) { p.Polyline(none, 4, kWhite, true); }, false},
      {"line of zero width",
       [](Painter& p) {
         p.Line({10, 10}, {90, 90}, 0, kWhite);
       },
       false},
      {"line of NaN width",
       [&](Painter& p) {
         // Zero and NaN widths are separate cases because a test for "width <= 0" catches the
         // first and lets the second through.
         p.Line({10, 10}, {90, 90}, nan, kWhite);
       },
       false},
      {"gradient of zero height",
       [](Painter& p) {
         p.VerticalGradient({0, 0, 100, 0}, kWhite, kWhite);
       },
       false},
      {"sprite without a view box",
       [](Painter& p) {
         p.DrawSprite(VectorSprite{}, {0, 0, 100, 100}, kWhite);
       },
       false},
      {"zero-length line",
       [](Painter& p) {
         // The line has no direction to build a band from; its round caps alone make the dot.
         p.Line({100, 100}, {100, 100}, 10, kWhite);
       },
       true},
      {"one-point polyline", [&](Painter& p) { p.Polyline(one, 10, kWhite, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_RenderClear(_renderer);
    c.draw(*_painter);
    if (c.drawsSomething) {
      ExpectPixel(100, 100, kWhite);
      // A dot 10 px across spans 95..105, and the window adds 2 px for the soft edge. Equal counts
      // mean that nothing is lit outside the window.
      EXPECT_EQ(LitPixels(0, 0, kSize, kSize), LitPixels(93, 93, 108, 108));
    } else {
      EXPECT_EQ(LitPixels(0, 0, kSize, kSize), 0);
    }
  }
}

TEST_F(PainterTest, EveryGameSpriteLoadsAndDrawsInsideItsBox) {
  SpriteLibrary library;
  std::string error;
  // The content directory must be defined at build time as a string literal, since it is joined to
  // the file name by literal concatenation.
  ASSERT_TRUE(library.LoadFile(PLINKORA_CONTENT_DIR "/sprites.json", error)) << error;
  const char* const expected[] = {"heart",  "heart_outline", "comment",    "share",    "eye",        "coin",
                                  "plus",   "house",         "rocket",     "envelope", "person",     "camera",
                                  "trophy", "gear",          "lock",       "arrow_up", "arrow_down", "close",
                                  "check",  "play",          "music_note", "sound",    "bell",       "star",
                                  "link",   "withdraw",      "fire",       "avatar"};
  // EXPECT rather than ASSERT, so one run lists all missing names. The loop below then draws
  // whatever the file holds, including sprites not listed here.
  for (const char* name : expected) EXPECT_NE(library.Find(name), nullptr) << name;
  for (const std::string& name : library.Names()) {
    SCOPED_TRACE(name);
    SDL_RenderClear(_renderer);
    // The box leaves 50 px of black on every side to catch overshoot, and 600 lit pixels are 6 %
    // of its 10,000.
    _painter->DrawSprite(*library.Find(name), {50, 50, 100, 100}, kWhite);
    // Something recognisable, and nothing outside the box beyond the edge ramp.
    EXPECT_GT(LitPixels(50, 50, 150, 150), 600);
    // The window is the box plus one pixel on each side for the soft edge; a larger total would
    // mean that something was drawn further out.
    EXPECT_EQ(LitPixels(0, 0, kSize, kSize), LitPixels(49, 49, 151, 151));
  }
}

}  // namespace
}  // namespace plk
