/*
 * Captures a small scene, filled by one stretched image, to PNG files and to memory, and checks
 * the result by reading it back. The capture gets its scene through a callback, so a test
 * recolours the fill, steps the scene and captures again. Files are checked twice over: their raw
 * header bytes for size and format, and their decoded centre pixel for what was drawn.
 */
#include "platform/render/OffscreenCapture.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteLibrary.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the PNG's bytes as they are. A file that cannot be opened gives an empty
  // string, which HeaderOf turns down as too short.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The picture's header: size, bits per channel and colour type (2: RGB without alpha).
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = -1;
};
// Reads fixed offsets: the 8-byte signature, a 4-byte chunk length, "IHDR" at 12, then width at
// 16, height at 20, depth at 24 and colour type at 25, hence the minimum of 26 bytes. Anything
// else returns the defaults, whose colour type of -1 matches no PNG.
PngHeader HeaderOf(const std::string& png) {
  PngHeader h;
  if (png.size() < 26 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
    return h;
  // PNG numbers are big-endian. Each char goes through uint8_t first, because a signed one would
  // extend its sign: the height 160 is the byte 0xA0, which would become 0xFFFFFFA0.
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  h.width = be32(16);
  h.height = be32(20);
  h.bitDepth = std::uint8_t(png[24]);
  h.colourType = std::uint8_t(png[25]);
  return h;
}

// The red channel of the picture's centre.
int CentreRed(const std::string& path) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  // -1 lies outside 0..255, so an unreadable file cannot pass for a picture without red.
  if (!raw) return -1;
  // After the conversion a pixel is four bytes with red first, whatever format the file had; rows
  // are still stepped by pitch, which counts bytes.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  int red = pixels[(rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4];
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(raw);
  return red;
}

class OffscreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    scene.screen = {90, 160, {0, 0, 90, 160}};
    GameObject& o = scene.CreateObject("Fill");
    o.transform.Stretch();
    fill = &o.AddComponent<Image>();
    fill->color = Color::Rgb(0xFF0000);
  }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 1};
  SpriteLibrary sprites;
  Image* fill = nullptr;
  // The lambda is called for the scene rather than given a copy, so changes a test makes to the
  // fixture's scene are what gets captured.
  OffscreenCapture capture{sprites, [this] { return &scene; }};
  TempDir folder{"offscreen-capture"};
};

// Two captures to one path: one file, replaced whole, a 24-bit RGB picture of the logical screen.
TEST_F(OffscreenCaptureTest, ASecondCaptureReplacesTheFirstAsAnRgbPictureOfTheScreen) {
  std::string path = folder.File("shared img.png");
  std::string error;
  ASSERT_TRUE(capture.SavePng(path, error)) << error;
  EXPECT_EQ(CentreRed(path), 255);
  fill->color = Color::Rgb(0x0000FF);
  scene.Step(0.1);
  ASSERT_TRUE(capture.SavePng(path, error)) << error;

  PngHeader h = HeaderOf(ReadAll(path));
  EXPECT_EQ(h.width, 90u);
  EXPECT_EQ(h.height, 160u);
  EXPECT_EQ(h.bitDepth, 8);
  EXPECT_EQ(h.colourType, 2) << "RGB, no alpha";
  EXPECT_EQ(CentreRed(path), 0) << "the second picture, drawn as the scene is now";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"shared img.png"}) << "no temporary file stays behind";

  Texture picture;
  ASSERT_TRUE(capture.Grab(picture, error)) << error;
  ASSERT_EQ(picture.rgba.size(), 90u * 160 * 4);
  // Row 80, column 45 of rows 90 pixels wide with no padding: (7200 + 45) * 4 = 28980. Red is at
  // that byte and blue two further on.
  const std::size_t centre = (80 * 90 + 45) * 4;
  EXPECT_EQ(picture.rgba[centre], 0);
  EXPECT_EQ(picture.rgba[centre + 2], 255);
}

// A capture that cannot be written says why and leaves the earlier picture as it was.
TEST_F(OffscreenCaptureTest, AFailedWriteKeepsTheEarlierPicture) {
  std::string path = folder.File("shared img.png");
  std::string error;
  ASSERT_TRUE(capture.SavePng(path, error)) << error;
  const std::string before = ReadAll(path);
  // A folder in the way of the temporary file beside the path makes the write fail.
  std::filesystem::create_directories(folder.File("blocked.png"));
  // Another colour than the saved picture's, so a write that reached the earlier file would change
  // its bytes.
  fill->color = Color::Rgb(0x00FF00);
  scene.Step(0.1);
  // A directory already holds this very name, so no file can be put there; the second attempt
  // below fails on a parent folder that does not exist.
  EXPECT_FALSE(capture.SavePng(folder.File("blocked.png"), error));
  EXPECT_NE(error.find("blocked.png"), std::string::npos) << error;
  EXPECT_FALSE(capture.SavePng(folder.File("missing/shared img.png"), error));
  EXPECT_EQ(ReadAll(path), before);
}

TEST(OffscreenCapture, WithoutASceneThereIsNothingToCapture) {
  SpriteLibrary sprites;
  OffscreenCapture capture{sprites, [] { return nullptr; }};
  std::string error;
  Texture picture;
  // This path could not be written even with a scene, so the Grab below matters: it takes no path,
  // and its failure cannot come from one.
  EXPECT_FALSE(capture.SavePng("/nonexistent/x.png", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(capture.Grab(picture, error));
}

}  // namespace
}  // namespace plk
