#include "platform/render/Renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <set>

#include "platform/core/Button.h"
#include "platform/core/Image.h"
#include "platform/core/RawImage.h"
#include "platform/core/RectMask.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/render/Offscreen.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    std::string error;
    ASSERT_TRUE(target.Open(200, 100, error)) << error;
    scene.screen = {200, 100, {0, 0, 200, 100}};
    fonts = Renderer::FindSystemFonts();
    ASSERT_FALSE(fonts.regular.empty()) << "a font with Polish letters must be installed";
  }
  Uint32 PixelAt(Renderer& renderer, int x, int y) {
    std::string error;
    // The test's own folder: ctest runs the other tests of this fixture at the same time.
    std::string path = folder.File("frame.png");
    EXPECT_TRUE(renderer.SavePng(path, error)) << error;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
      ADD_FAILURE() << "cannot read back " << path << ": " << IMG_GetError();
      return 0;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    Uint32 pixel = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(raw);
    return pixel;
  }
  Color ColorAt(Renderer& renderer, int x, int y) {
    const Uint32 p = PixelAt(renderer, x, y);  // RGBA32: red in the lowest byte here
    return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p >> 16), 255};
  }
  // A sprite library of test pictures: "dot", a white disc of radius 40 in a 100 x 100 view box, and
  // "flag", a coloured one (a mint square with a white centre).
  void LoadTestSprites() {
    std::ofstream(folder.File("dot.svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
           R"(<circle cx="50" cy="50" r="40" fill="#FFFFFF"/></svg>)";
    std::ofstream(folder.File("flag.svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
           R"(<rect width="100" height="100" fill="#06D6A0"/><rect x="40" y="40" width="20" height="20" fill="#FFFFFF"/>)"
           R"(</svg>)";
    std::string error;
    ASSERT_TRUE(sprites.LoadFolder(folder.path.string(), error)) << error;
  }
  // An image of the named sprite centred on the 200 x 100 screen.
  Image& SpriteImage(const std::string& sprite, Vec2 size, Color color) {
    GameObject& o = scene.CreateObject(sprite);
    o.transform.sizeDelta = size;
    Image& image = o.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
  }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};
  Offscreen target;
  TempDir folder{"renderer-sprites"};
  SpriteLibrary sprites;
  Renderer::Fonts fonts;
};

TEST_F(RendererTest, LabelsAreRasterisedOnlyWhenTheirStringChanges) {
  GameObject& o = scene.CreateObject("Label");
  o.transform.sizeDelta = {200, 60};
  Text& text = o.AddComponent<Text>();
  text.text = "zażółć";
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  renderer.Draw(scene);
  EXPECT_EQ(renderer.TextRasterisations(), 1);
  text.color = Color::Rgb(0xFF0000);  // colour is applied at draw time, no new texture
  renderer.Draw(scene);
  EXPECT_EQ(renderer.TextRasterisations(), 1);
  text.text = "gęślą";
  renderer.Draw(scene);
  EXPECT_EQ(renderer.TextRasterisations(), 2);
}

TEST_F(RendererTest, MaskedChildrenDrawOnlyInsideTheMask) {
  GameObject& box = scene.CreateObject("Box");
  box.transform.sizeDelta = {100, 100};
  box.transform.localPosition = {-50, 0, 0};  // the left half of the screen
  Image& fill = box.CreateChild("Fill").AddComponent<Image>();
  fill.Object().transform.sizeDelta = {400, 100};  // overflows to the right
  fill.color = Color::Rgb(0xFFFFFF);
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  EXPECT_NE(PixelAt(renderer, 150, 50) & 0xFFFFFF, 0u) << "unmasked: the overflow shows";
  box.AddComponent<RectMask>();
  renderer.Draw(scene);
  EXPECT_EQ(PixelAt(renderer, 150, 50) & 0xFFFFFF, 0u) << "masked: nothing right of the box";
  EXPECT_NE(PixelAt(renderer, 50, 50) & 0xFFFFFF, 0u);
}

// A portrait clip in a wide rectangle: stretched by default, its own shape, centred, when fitted to the
// height.
TEST_F(RendererTest, ARawImageFittedToTheHeightKeepsItsProportions) {
  GameObject& o = scene.CreateObject("Clip");
  o.transform.sizeDelta = {200, 100};
  RawImage& raw = o.AddComponent<RawImage>();
  raw.texture = std::make_shared<Texture>();
  raw.texture->width = 25;
  raw.texture->height = 50;
  raw.texture->rgba.assign(25 * 50 * 4, 0xFF);
  raw.texture->version = 1;
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  EXPECT_NE(PixelAt(renderer, 10, 50) & 0xFFFFFF, 0u) << "stretched over the whole rectangle";
  raw.fitHeight = true;
  renderer.Draw(scene);
  EXPECT_EQ(PixelAt(renderer, 10, 50) & 0xFFFFFF, 0u) << "nothing beside the picture";
  EXPECT_EQ(PixelAt(renderer, 70, 50) & 0xFFFFFF, 0u);
  EXPECT_NE(PixelAt(renderer, 80, 50) & 0xFFFFFF, 0u) << "50 wide at 100 high, centred: 75 to 125";
  EXPECT_NE(PixelAt(renderer, 120, 50) & 0xFFFFFF, 0u);
  EXPECT_EQ(PixelAt(renderer, 130, 50) & 0xFFFFFF, 0u);
}

TEST_F(RendererTest, SpriteIsAntiAliasedWithTransparentCorners) {
  LoadTestSprites();
  const Color coral = Color::Rgb(0xFF6B4A);
  SpriteImage("dot", {80, 80}, coral);  // x 60..140, y 10..90; the disc has a radius of 32 px
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);

  EXPECT_EQ(ColorAt(renderer, 100, 50), coral) << "a white picture takes the image's colour";
  for (auto [x, y] : {std::pair{61, 11}, {138, 11}, {61, 88}, {138, 88}})
    EXPECT_EQ(ColorAt(renderer, x, y), (Color{0, 0, 0, 255})) << "corner " << x << "," << y;
  // Along the middle row the disc's edge ramps from the background to full colour.
  int ramp = 0;
  for (int x = 60; x < 100; ++x) {
    const std::uint8_t red = ColorAt(renderer, x, 50).r;
    ramp += red > 10 && red < coral.r - 10;
  }
  EXPECT_GE(ramp, 1) << "an anti-aliased edge, not a hard step";
  EXPECT_LE(ramp, 2);
}

TEST_F(RendererTest, ColouredSpritesKeepTheirColoursAndTakeOnlyTheAlpha) {
  LoadTestSprites();
  Image& flag = SpriteImage("flag", {80, 80}, Color::Rgb(0xFF6B4A));
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  EXPECT_EQ(ColorAt(renderer, 100, 50), (Color{255, 255, 255, 255}));
  EXPECT_EQ(ColorAt(renderer, 70, 20), Color::Rgb(0x06D6A0));
  flag.color.a = 128;
  renderer.Draw(scene);
  EXPECT_NEAR(ColorAt(renderer, 100, 50).g, 128, 2) << "half the tint's alpha: half over the black";
  EXPECT_EQ(renderer.SpriteRasterisations(), 1) << "colour and alpha apply at draw time";
}

TEST_F(RendererTest, SpritesRasteriseOncePerSizeAndAnAnimationOnlyOnItsLadder) {
  LoadTestSprites();
  Image& dot = SpriteImage("dot", {80, 80}, Color::Rgb(0xFFFFFF));
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  renderer.Draw(scene);
  EXPECT_EQ(renderer.SpriteRasterisations(), 1) << "the second frame uses the cache";

  // Growing a pixel a frame from 81 to 90: all of it drawn from the ladder's 96 px texture.
  for (int size = 81; size <= 90; ++size) {
    dot.Object().transform.sizeDelta = {static_cast<float>(size), static_cast<float>(size)};
    renderer.Draw(scene);
  }
  EXPECT_EQ(renderer.SpriteRasterisations(), 2);
  renderer.Draw(scene);  // at rest at 90: its own exact size from now on
  renderer.Draw(scene);
  EXPECT_EQ(renderer.SpriteRasterisations(), 3);
  EXPECT_EQ(ColorAt(renderer, 100, 50), (Color{255, 255, 255, 255}));
}

TEST_F(RendererTest, RunawaySpriteSizesDrawNothingInsteadOfGiantTextures) {
  LoadTestSprites();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec2 size;
    int rasterisations;
  };
  const Case cases[] = {
      {"not a number", {nan, 80}, 0},
      {"zero", {0, 80}, 0},
      {"a million pixels", {1e6f, 1e6f}, 0},
      {"five times the screen", {1000, 1000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene fresh{log, prefs, 1};
    fresh.screen = scene.screen;
    GameObject& o = fresh.CreateObject("Dot");
    o.transform.sizeDelta = c.size;
    o.AddComponent<Image>().sprite = "flag";
    fresh.Begin();
    Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
    renderer.Draw(fresh);
    EXPECT_EQ(renderer.SpriteRasterisations(), c.rasterisations);
    if (c.rasterisations > 0) {
      EXPECT_EQ(ColorAt(renderer, 100, 50), (Color{255, 255, 255, 255}));
    }
  }
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// The columns with ink in each of two rows of text, read from one saved frame.
struct InkSpan {
  int left = -1;
  int right = -1;
};

TEST_F(RendererTest, ACentredWrappedLabelHasEvenCentredLinesAndNoLoneLastWord) {
  // A size at which greedy wrapping would leave the last word alone on its line.
  const std::string text = "aaa aaa aaa aaa b";
  int size = 0;
  for (int pixels = 14; pixels <= 40 && !size; ++pixels) {
    TTF_Font* font = TTF_OpenFont(fonts.regular.c_str(), pixels);
    ASSERT_NE(font, nullptr);
    int head = 0;
    int whole = 0;
    TTF_SizeUTF8(font, "aaa aaa aaa aaa", &head, nullptr);
    TTF_SizeUTF8(font, text.c_str(), &whole, nullptr);
    if (head <= 196 && whole > 200) size = pixels;
    TTF_CloseFont(font);
  }
  ASSERT_GT(size, 0);
  GameObject& o = scene.CreateObject("Hint");
  o.transform.sizeDelta = {200, 100};
  Text& label = o.AddComponent<Text>();
  label.text = text;
  label.fontSize = static_cast<float>(size);
  label.wrap = true;
  label.color = Color::Rgb(0xFFFFFF);
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  std::string error;
  std::string path = folder.File("wrapped.png");
  ASSERT_TRUE(renderer.SavePng(path, error)) << error;
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  // Rows with ink, split into the two lines at the first blank row after ink.
  InkSpan lines[2];
  int line = 0;
  bool inked = false;
  for (int y = 0; y < 100 && line < 2; ++y) {
    bool rowInk = false;
    for (int x = 0; x < 200; ++x) {
      Uint32 p = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
      if ((p & 0xFF) > 100) {
        rowInk = true;
        if (lines[line].left < 0 || x < lines[line].left) lines[line].left = x;
        lines[line].right = std::max(lines[line].right, x);
      }
    }
    if (inked && !rowInk) ++line;
    inked = rowInk;
  }
  SDL_FreeSurface(rgba);
  ASSERT_GE(lines[1].left, 0) << "two lines";
  for (const InkSpan& span : lines) EXPECT_NEAR(span.left, 199 - span.right, 4) << "centred";
  EXPECT_GT(lines[1].right - lines[1].left, (lines[0].right - lines[0].left) / 2) << "no lone last word";
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// A full-screen gradient under a clip's picture: drawn unless the picture surely covers it.
TEST_F(RendererTest, WhatAnOpaquePictureCoversIsNotDrawn) {
  struct Case {
    const char* what;
    Vec2 pictureSize;
    std::uint8_t pictureAlpha;
    bool opaquePixels;
    bool masked;  // the picture sits in a mask of the screen's left half
    bool hidden;
  };
  const Case cases[] = {
      {"covering, opaque", {200, 100}, 255, true, false, true},
      {"larger than the screen", {400, 200}, 255, true, false, true},
      {"faded", {200, 100}, 128, true, false, false},
      {"pixels that may be translucent", {200, 100}, 255, false, false, false},
      {"covering half the screen", {100, 100}, 255, true, false, false},
      {"cut to half by a mask", {200, 100}, 255, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene fresh{log, prefs, 1};
    fresh.screen = scene.screen;
    fresh.camera.backgroundColor = Color::Rgb(0x0000FF);
    GameObject& back = fresh.CreateObject("Back");
    back.transform.sizeDelta = {200, 100};
    Image& gradient = back.AddComponent<Image>();
    gradient.color = Color::Rgb(0xFF0000);
    gradient.gradientBottom = Color::Rgb(0xFFFF00);
    GameObject& holder = fresh.CreateObject("Holder");
    holder.transform.sizeDelta = c.masked ? Vec2{100, 100} : Vec2{200, 100};
    holder.transform.localPosition = c.masked ? Vec3{-50, 0, 0} : Vec3{};
    if (c.masked) holder.AddComponent<RectMask>();
    GameObject& clip = holder.CreateChild("Clip");
    clip.transform.sizeDelta = c.pictureSize;
    clip.transform.localPosition = c.masked ? Vec3{50, 0, 0} : Vec3{};
    RawImage& raw = clip.AddComponent<RawImage>();
    raw.color.a = c.pictureAlpha;
    raw.texture = std::make_shared<Texture>();
    raw.texture->width = 4;
    raw.texture->height = 2;
    raw.texture->rgba.assign(4 * 2 * 4, 0xFF);  // white
    raw.texture->version = 1;
    raw.texture->opaque = c.opaquePixels;
    // A label's backing above the picture is always drawn.
    GameObject& badge = fresh.CreateObject("Badge");
    badge.transform.sizeDelta = {20, 20};
    badge.AddComponent<Image>().color = Color::Rgb(0x00FF00);
    fresh.Begin();
    Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
    renderer.Draw(fresh);
    EXPECT_EQ(renderer.LastFrame().hidden, c.hidden ? 1 : 0);
    EXPECT_EQ(renderer.LastFrame().drawn, c.hidden ? 2 : 3);
    EXPECT_FALSE(renderer.LastFrame().background) << "the opaque gradient covers the screen";
    EXPECT_EQ(ColorAt(renderer, 100, 50), Color::Rgb(0x00FF00)) << "the badge on top";
    if (c.pictureAlpha == 255) {
      EXPECT_EQ(ColorAt(renderer, 60, 50), Color::Rgb(0xFFFFFF)) << "the picture";
    }
    if (!c.hidden && c.pictureSize.x < 200) {
      const Color right = ColorAt(renderer, 180, 50);
      EXPECT_EQ(right.r, 255) << "the gradient beside the picture";
      EXPECT_EQ(right.b, 0);
    }
  }
}

// A window of another size than the logical screen: the frame is drawn at the window's size, scaled and
// letterboxed, and a screenshot still comes out at the logical size.
TEST_F(RendererTest, AnOutputOfAnotherSizeGetsTheScreenScaledAndScreenshotsStayLogical) {
  Offscreen window;
  std::string error;
  ASSERT_TRUE(window.Open(100, 100, error)) << error;  // half the width: a 100 x 50 screen, bars of 25
  scene.camera.backgroundColor = Color::Rgb(0x0000FF);
  GameObject& left = scene.CreateObject("Left");
  left.transform.sizeDelta = {100, 100};
  left.transform.localPosition = {-50, 0, 0};
  left.AddComponent<Image>().color = Color::Rgb(0xFFFFFF);
  scene.Begin();
  Renderer renderer(window.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  auto output = [&](int x, int y) {
    Uint8 rgba[4] = {};
    SDL_Rect pixel{x, y, 1, 1};
    SDL_RenderReadPixels(window.Renderer(), &pixel, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    return Color{rgba[0], rgba[1], rgba[2], 255};
  };
  EXPECT_EQ(output(25, 50), Color::Rgb(0xFFFFFF)) << "the left half of the screen";
  EXPECT_EQ(output(75, 50), Color::Rgb(0x0000FF)) << "the background";
  EXPECT_EQ(output(75, 10), Color::Rgb(0x000000)) << "the bar above";
  EXPECT_EQ(output(75, 90), Color::Rgb(0x000000)) << "the bar below";
  EXPECT_TRUE(renderer.LastFrame().background);

  const std::string path = folder.File("logical.png");
  ASSERT_TRUE(renderer.SavePng(path, error)) << error;
  SDL_Surface* shot = IMG_Load(path.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 200);
  EXPECT_EQ(shot->h, 100);
  SDL_FreeSurface(shot);
  EXPECT_EQ(ColorAt(renderer, 99, 50), Color::Rgb(0xFFFFFF));
  EXPECT_EQ(ColorAt(renderer, 101, 50), Color::Rgb(0x0000FF));
  EXPECT_EQ(ColorAt(renderer, 150, 2), Color::Rgb(0x0000FF)) << "no bars at the logical size";
  EXPECT_EQ(output(25, 50), Color::Rgb(0xFFFFFF)) << "the window's frame is left as it was";

  renderer.ForgetScene();
  EXPECT_FALSE(renderer.SavePng(path, error)) << "a scene that went is not drawn again";
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// A raw image tells its producer the size it is shown at in the output, so a decoder can deliver no more
// pixels than are shown; captures and a renderer keeping pictures at their own size ask for their own.
// Before its first picture it can only tell the height (the width depends on the picture's shape).
TEST_F(RendererTest, ARawImageTellsItsProducerTheSizeItIsShownAt) {
  struct Case {
    const char* name;
    int outputWidth, outputHeight;
    bool ownSize;
    bool covered;
    int shownWidth, shownHeight;
    bool picture = true;
  };
  const Case cases[] = {
      {"the logical size", 200, 100, false, false, 100, 50},
      {"a window of half the size", 100, 50, false, false, 50, 25},
      {"a window of another shape", 100, 100, false, false, 50, 25},
      {"kept at its own size", 100, 50, true, false, 0, 0},
      {"under an opaque panel", 100, 50, false, true, -1, -1},
      {"no picture yet", 100, 50, false, false, 0, 25, false},
      {"no picture yet, kept at its own size", 100, 50, true, false, -1, -1, false},
      {"no picture yet, under an opaque panel", 100, 50, false, true, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log caseLog;
    PlayerPrefs casePrefs;
    Scene stage{caseLog, casePrefs, 1};
    stage.screen = {200, 100, {0, 0, 200, 100}};
    Offscreen output;
    std::string error;
    ASSERT_TRUE(output.Open(c.outputWidth, c.outputHeight, error)) << error;
    GameObject& clip = stage.CreateObject("Clip");
    clip.transform.sizeDelta = {100, 50};
    RawImage& raw = clip.AddComponent<RawImage>();
    raw.texture = std::make_shared<Texture>();
    raw.texture->width = 40;
    raw.texture->height = 20;
    if (c.picture) raw.texture->rgba.assign(40 * 20 * 4, 0xFF);
    raw.texture->opaque = true;
    raw.texture->shownWidth = -1;  // untouched
    raw.texture->shownHeight = -1;
    if (c.covered) {
      GameObject& panel = stage.CreateObject("Panel");
      panel.transform.sizeDelta = {200, 100};
      panel.AddComponent<Image>().color = Color::Rgb(0x202020);
    }
    stage.Begin();
    Renderer renderer(output.Renderer(), 200, 100, sprites, fonts);
    renderer.KeepPicturesAtOwnSize(c.ownSize);
    renderer.Draw(stage);
    EXPECT_EQ(raw.texture->shownWidth, c.shownWidth);
    EXPECT_EQ(raw.texture->shownHeight, c.shownHeight);
    ASSERT_TRUE(renderer.SavePng(folder.File("shown.png"), error)) << error;
    EXPECT_EQ(raw.texture->shownWidth, c.shownWidth) << "a capture asks for nothing";
    EXPECT_EQ(raw.texture->shownHeight, c.shownHeight);
  }
}

// Elements partly under an opaque panel drawn later (a clip, a dimming, a gradient, a panel below)
// leave out what it covers: the frame is the same as without it everywhere else, and the panel's colour
// under it.
TEST_F(RendererTest, WhatAnOpaquePanelCoversOfAnElementBelowIsLeftOutUnseen) {
  GameObject& clip = scene.CreateObject("Clip");
  clip.transform.sizeDelta = {200, 100};
  RawImage& raw = clip.AddComponent<RawImage>();
  raw.texture = std::make_shared<Texture>();
  raw.texture->width = 200;
  raw.texture->height = 100;
  raw.texture->opaque = true;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      for (std::uint8_t v : {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(2 * y),
                             static_cast<std::uint8_t>(x + y), std::uint8_t{255}})
        raw.texture->rgba.push_back(v);
  GameObject& low = scene.CreateObject("Low");
  low.transform.sizeDelta = {100, 80};
  low.transform.localPosition = {-40, 0, 0};
  low.AddComponent<Image>().color = Color::Rgb(0x00FF00);
  GameObject& shade = scene.CreateObject("Shade");
  shade.transform.sizeDelta = {200, 100};
  Image& gradient = shade.AddComponent<Image>();
  gradient.color = Color{0, 0, 0, 40};
  gradient.gradientBottom = Color{0, 0, 0, 200};
  GameObject& dim = scene.CreateObject("Dim");
  dim.transform.sizeDelta = {200, 100};
  dim.AddComponent<Image>().color = Color{10, 20, 30, 128};
  GameObject& panel = scene.CreateObject("Panel");
  panel.transform.sizeDelta = {60, 40};  // 70..130 x 30..70
  panel.AddComponent<Image>().color = Color::Rgb(0x0000FF);
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  std::string error;
  renderer.Draw(scene);
  Texture with;
  ASSERT_TRUE(renderer.Grab(with, error)) << error;
  panel.SetActive(false);
  renderer.Draw(scene);
  Texture without;
  ASSERT_TRUE(renderer.Grab(without, error)) << error;
  int differ = 0;
  int notBlue = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * 200 + x) * 4;
      const bool under = x >= 70 && x < 130 && y >= 30 && y < 70;
      if (under)
        notBlue += !(with.rgba[at] == 0 && with.rgba[at + 1] == 0 && with.rgba[at + 2] == 255);
      else
        differ += !std::equal(&with.rgba[at], &with.rgba[at] + 3, &without.rgba[at]);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(notBlue, 0);
  EXPECT_LT(with.rgba[(50 * 200 + 20) * 4 + 1], 160) << "the panel below is shaded and dimmed";
}

// The window draws a frame only when it would look different from the last one.
TEST_F(RendererTest, AFrameIsDrawnAgainOnlyWhenSomethingOnItChanged) {
  LoadTestSprites();
  GameObject& o = scene.CreateObject("Label");
  o.transform.sizeDelta = {200, 40};
  Text& label = o.AddComponent<Text>();
  label.text = "zażółć";
  Image& dot = SpriteImage("dot", {40, 40}, Color::Rgb(0xFFFFFF));
  GameObject& clip = scene.CreateObject("Clip");
  clip.transform.sizeDelta = {50, 50};
  RawImage& raw = clip.AddComponent<RawImage>();
  raw.texture = std::make_shared<Texture>();
  raw.texture->width = 2;
  raw.texture->height = 2;
  raw.texture->rgba.assign(16, 0x80);
  scene.Begin();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  EXPECT_TRUE(renderer.DrawIfChanged(scene)) << "the first frame";
  EXPECT_FALSE(renderer.DrawIfChanged(scene)) << "nothing changed";

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a label's string", [&] { label.text = "gęślą"; }},
      {"a label's colour", [&] { label.color = Color::Rgb(0xFF0000); }},
      {"a picture's tint", [&] { dot.color = Color::Rgb(0x00FF00); }},
      {"a new picture of a clip", [&] { ++raw.texture->version; }},
      {"a move", [&] { o.transform.localPosition.x += 1; }},
      {"a fade", [&] { o.visual.alpha = 0.5f; }},
      {"an element switched off", [&] { clip.SetActive(false); }},
      {"the background", [&] { scene.camera.backgroundColor = Color::Rgb(0x0000FF); }},
      {"the window exposed", [&] { renderer.Invalidate(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(renderer.DrawIfChanged(scene));
    EXPECT_FALSE(renderer.DrawIfChanged(scene));
  }

  // A picture that stops growing is drawn once more, at its own size instead of its animation's.
  dot.Object().transform.sizeDelta = {44, 44};
  EXPECT_TRUE(renderer.DrawIfChanged(scene));
  const int ladder = renderer.SpriteRasterisations();
  EXPECT_TRUE(renderer.DrawIfChanged(scene)) << "settling";
  EXPECT_EQ(renderer.SpriteRasterisations(), ladder + 1);
  EXPECT_FALSE(renderer.DrawIfChanged(scene));
}

// A button that cannot act is striped across its fill as well as dimmed; one that can is one colour,
// and so is one switched off.
TEST_F(RendererTest, AControlThatCannotActIsStriped) {
  GameObject& o = scene.CreateObject("Pill");
  o.transform.sizeDelta = {180, 80};
  Image& fill = o.AddComponent<Image>();
  fill.color = Color::Rgb(0x2E2645);
  fill.cornerRadius = 20;
  Button& button = o.AddComponent<Button>();
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  std::string error;
  // How many colours a row across the straight middle of the fill shows.
  auto shades = [&] {
    renderer.Draw(scene);
    Texture picture;
    EXPECT_TRUE(renderer.Grab(picture, error)) << error;
    std::set<std::uint32_t> seen;
    for (int x = 40; x < 160; ++x) {
      const std::uint8_t* p = &picture.rgba[(50 * picture.width + x) * 4];
      seen.insert(p[0] | p[1] << 8 | p[2] << 16);
    }
    return seen.size();
  };
  struct Case {
    const char* name;
    bool interactable;
    bool striped;
  } cases[] = {{"can act", true, false}, {"cannot act", false, true}};
  for (const Case& c : cases) {
    button.interactable = c.interactable;
    EXPECT_EQ(shades() > 1, c.striped) << c.name;
  }
  button.SetEnabled(false);
  EXPECT_EQ(shades(), 1u) << "a switched-off button is neither dimmed nor striped";
}

}  // namespace
}  // namespace plk
