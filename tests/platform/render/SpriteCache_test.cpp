/*
 * Checks a texture cache for sprites by drawing with a real renderer instead of a fake. The
 * fixture writes two SVG files to a temporary folder, loads them into a library and opens the
 * off-screen target; each test then builds its own cache on that renderer. Caching shows only
 * indirectly, through whether the same pointer comes back and how far the rasterisation count has
 * moved. The last test swaps in the shipped pictures and reads drawn pixels back.
 */
#include "platform/render/SpriteCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Offscreen.h"
#include "platform/render/SpriteLibrary.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

// A 200 x 200 software renderer and a library of two test pictures.
class SpriteCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before LoadFolder reads the folder.
    std::ofstream(dir.File("dot.svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
           R"(<circle cx="50" cy="50" r="40" fill="#FFFFFF"/></svg>)";
    std::ofstream(dir.File("banner.svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
           R"(<rect width="200" height="100" fill="#7BDFF2"/></svg>)";
    std::string error;
    ASSERT_TRUE(library.LoadFolder(dir.path.string(), error)) << error;
    ASSERT_TRUE(target.Open(kSize, kSize, error)) << error;
  }

  // The alpha of every pixel after drawing the texture at the top-left of a cleared, transparent frame.
  std::vector<Uint8> Alpha(SDL_Texture* texture, int width, int height) {
    SDL_Renderer* sdl = target.Renderer();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    // One rectangle is both where the texture lands and what is read back, so width and height
    // must stay within kSize.
    SDL_Rect at{0, 0, width, height};
    SDL_RenderCopy(sdl, texture, nullptr, &at);
    std::vector<Uint8> rgba(static_cast<std::size_t>(width) * height * 4);
    SDL_RenderReadPixels(sdl, &at, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    std::vector<Uint8> alpha;
    // RGBA32 puts the bytes in R, G, B, A order on either endianness, so alpha sits at offsets 3,
    // 7, 11 and so on.
    for (std::size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
    return alpha;
  }

  static constexpr int kSize = 200;
  TempDir dir{"sprite-cache"};
  SpriteLibrary library;
  Offscreen target;
};

TEST_F(SpriteCacheTest, RasterisesOncePerSizeAndKeepsTheTexture) {
  SpriteCache cache(target.Renderer(), library);
  const SpriteCache::Picture* first = cache.Get("dot", 40, 40);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 40);
  EXPECT_TRUE(first->mask);
  cache.EndFrame();
  EXPECT_EQ(cache.Get("dot", 40, 40), first);
  EXPECT_EQ(cache.Rasterisations(), 1) << "the second draw of a size uses the cache";

  // A single pixel of difference, 41 against 40, already counts as a new size.
  EXPECT_NE(cache.Get("dot", 41, 41), first);
  EXPECT_EQ(cache.Rasterisations(), 2) << "another size is another texture";
  // An unknown name and a zero width both give null, and neither may raise the count.
  EXPECT_EQ(cache.Get("missing", 40, 40), nullptr);
  EXPECT_EQ(cache.Get("dot", 0, 40), nullptr);
  EXPECT_EQ(cache.Rasterisations(), 2);

  // 200 x 100 into a 100 x 100 box scales by the smaller ratio, 100 / 200, giving 100 x 50.
  const SpriteCache::Picture* banner = cache.Get("banner", 100, 100);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->width, 100);
  EXPECT_EQ(banner->height, 50) << "fitted to its proportions";
  EXPECT_FALSE(banner->mask);
}

TEST_F(SpriteCacheTest, SizesNotDrawnForAWhileAreRasterisedAgain) {
  SpriteCache cache(target.Renderer(), library);
  ASSERT_NE(cache.Get("dot", 40, 40), nullptr);
  ASSERT_NE(cache.Get("dot", 60, 60), nullptr);
  // 300 frames must be longer than the cache keeps an idle size; raising that limit past it would
  // break the last expectation.
  for (int frame = 0; frame < 300; ++frame) {
    cache.Get("dot", 60, 60);  // still drawn every frame
    cache.EndFrame();
  }
  EXPECT_EQ(cache.Rasterisations(), 2);
  ASSERT_NE(cache.Get("dot", 40, 40), nullptr);
  EXPECT_EQ(cache.Rasterisations(), 3) << "the unused size gave its texture back";
}

TEST_F(SpriteCacheTest, EveryShippedPictureFitsInsideItsBox) {
  SpriteLibrary shipped;
  std::string error;
  ASSERT_TRUE(shipped.LoadFolder(PLINKORA_CONTENT_DIR "/../assets/sprites", error)) << error;
  SpriteCache cache(target.Renderer(), shipped);
  constexpr int kBox = 100;
  for (const std::string& name : shipped.Names()) {
    SCOPED_TRACE(name);
    const SpriteCache::Picture* picture = cache.Get(name, kBox, kBox);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, kBox);
    const std::vector<Uint8> alpha = Alpha(picture->texture, kBox, kBox);
    int covered = 0;
    int cut = 0;  // solid pixels on the box's edge: a shape that runs past the view box
    for (int y = 0; y < kBox; ++y) {
      for (int x = 0; x < kBox; ++x) {
        const Uint8 a = alpha[static_cast<std::size_t>(y) * kBox + x];
        covered += a > 0;
        // Faint anti-aliased pixels, up to 128, may touch the border.
        cut += (x == 0 || y == 0 || x == kBox - 1 || y == kBox - 1) && a > 128;
      }
    }
    EXPECT_GT(covered, 600) << "something recognisable";
    EXPECT_EQ(cut, 0);
  }
}

}  // namespace
}  // namespace plk
