// Renders every picture of a sprite folder into a PNG grid for checking the icons by eye: each cell shows
// the picture at 128 px in white, and at 64 px in coral and 40 px in white beside it (pictures with colours
// of their own keep them). Prints the grid order.
//
//   IconSheet [assets/sprites] [out.png]

#include <cstdio>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/Painter.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteLibrary.h"

namespace {

constexpr plk::Color kInk = plk::Color::Rgb(0x14111F);
constexpr plk::Color kPanel = plk::Color::Rgb(0x221C33);
constexpr plk::Color kCoral = plk::Color::Rgb(0xFF6B4A);
constexpr plk::Color kWhite = plk::Color::Rgb(0xFFFFFF);
// The cell size follows from the offsets in main: the 128 px picture spans 24 to 152 both ways,
// which leaves a 24 px margin below it in 176. The 64 px picture spans 164 to 228 across, inside
// the panel's right edge at 234. Change these together.
constexpr int kColumns = 6;
constexpr int kCellWidth = 240;
constexpr int kCellHeight = 176;

// Centres the picture in a square of side size whose top left corner is x, y; a 128 by 96 picture
// in a 128 square moves down 16. A name the cache has no picture for leaves its square empty.
void Draw(SDL_Renderer* renderer, plk::SpriteCache& cache, const std::string& name, int x, int y, int size,
          plk::Color tint) {
  const plk::SpriteCache::Picture* picture = cache.Get(name, size, size);
  if (!picture) return;
  // The tint stays set on the texture, so a mask gets its own before each copy.
  if (picture->mask) SDL_SetTextureColorMod(picture->texture, tint.r, tint.g, tint.b);
  SDL_Rect at{x + (size - picture->width) / 2, y + (size - picture->height) / 2, picture->width,
              picture->height};
  SDL_RenderCopy(renderer, picture->texture, nullptr, &at);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string input = argc > 1 ? argv[1] : "assets/sprites";
  const std::string output = argc > 2 ? argv[2] : "icon_sheet.png";

  plk::SpriteLibrary library;
  std::string error;
  if (!library.LoadFolder(input, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto names = library.Names();
  // Rounds up so a part-filled last row still gets its height: 13 names give 18 / 6 = 3 rows.
  const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kColumns * kCellWidth, rows * kCellHeight, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "cannot create the software renderer: %s\n", SDL_GetError());
    // Reached with a null surface too, which SDL_FreeSurface accepts.
    SDL_FreeSurface(surface);
    return 1;
  }

  SDL_SetRenderDrawColor(renderer, kInk.r, kInk.g, kInk.b, 255);
  SDL_RenderClear(renderer);
  bool saved = false;
  {
    // The inner scope ends the painter and cache before the renderer they were built on is
    // destroyed.
    plk::Painter painter(renderer);
    plk::SpriteCache cache(renderer, library);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      // Fills row by row: index 8 lands in column 2, row 1, at x 480, y 176.
      const int x = i % kColumns * kCellWidth;
      const int y = i / kColumns * kCellHeight;
      painter.StrokeRoundedRect({x + 6.f, y + 6.f, kCellWidth - 12.f, kCellHeight - 12.f}, 24, 2, kPanel);
      Draw(renderer, cache, names[i], x + 24, y + 24, 128, kWhite);
      Draw(renderer, cache, names[i], x + 164, y + 24, 64, kCoral);
      // Offset 176 centres the 40 px picture under the 64 px one, both on x + 196.
      Draw(renderer, cache, names[i], x + 176, y + 108, 40, kWhite);
      std::printf("%2d  row %d col %d  %s\n", i, i / kColumns, i % kColumns, names[i].c_str());
    }
    // SDL may queue draw calls, so this flushes them into the surface before it is saved.
    SDL_RenderPresent(renderer);
    saved = IMG_SavePNG(surface, output.c_str()) == 0;
  }
  if (!saved) std::fprintf(stderr, "cannot write %s: %s\n", output.c_str(), IMG_GetError());
  // The software renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  if (saved) std::printf("wrote %s\n", output.c_str());
  return saved ? 0 : 1;
}
