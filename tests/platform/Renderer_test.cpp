/*
 * Draws small scenes into an offscreen target and checks them through the renderer's count of text
 * rasterisations or through pixels read back from a saved PNG. The fixture opens the target and
 * finds the fonts; each test then builds its objects, makes a renderer over that target and draws
 * again after a change.
 */
#include "platform/Renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/Image.h"
#include "platform/Offscreen.h"
#include "platform/RectMask.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace plk {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test draws without a target or a
  // regular font.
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
    std::string path = ::testing::TempDir() + "renderer.png";
    EXPECT_TRUE(renderer.SavePng(path, error)) << error;
    SDL_Surface* raw = IMG_Load(path.c_str());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // Pitch counts bytes, hence the division by 4: with rows of 800 bytes, (150, 50) is at 50 *
    // 800 / 4 + 150 = 10150.
    Uint32 pixel = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(raw);
    return pixel;
  }

  // log and prefs stay above scene, which is built from them: members are constructed in
  // declaration order.
  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};
  Offscreen target;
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
  // Centred on the box at x = 50, it runs from -150 to 250 and so covers x = 150.
  fill.Object().transform.sizeDelta = {400, 100};  // overflows to the right
  fill.color = Color::Rgb(0xFFFFFF);
  Renderer renderer(target.Renderer(), 200, 100, sprites, fonts);
  renderer.Draw(scene);
  EXPECT_NE(PixelAt(renderer, 150, 50) & 0xFFFFFF, 0u) << "unmasked: the overflow shows";
  box.AddComponent<RectMask>();
  renderer.Draw(scene);
  // This also needs the second draw to clear the first, whose white would otherwise remain at x =
  // 150.
  EXPECT_EQ(PixelAt(renderer, 150, 50) & 0xFFFFFF, 0u) << "masked: nothing right of the box";
  EXPECT_NE(PixelAt(renderer, 50, 50) & 0xFFFFFF, 0u);
}

}  // namespace
}  // namespace plk
