// Renders every sprite of a sprite file into a PNG grid for checking the icons by eye: each cell shows the
// icon at 128 px in white, and at 64 px in coral and 40 px in white beside it. Prints the grid order.
//
//   IconSheet [sprites.json] [out.png]

#include <cstdio>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Painter.h"
#include "platform/VectorSprite.h"

namespace {

constexpr plk::Color kInk = plk::Color::Rgb(0x14111F);
constexpr plk::Color kPanel = plk::Color::Rgb(0x221C33);
constexpr plk::Color kCoral = plk::Color::Rgb(0xFF6B4A);
constexpr plk::Color kWhite = plk::Color::Rgb(0xFFFFFF);
constexpr int kColumns = 6;
constexpr int kCellWidth = 240;
constexpr int kCellHeight = 176;

}  // namespace

int main(int argc, char** argv) {
  const std::string input = argc > 1 ? argv[1] : "data/sprites.json";
  const std::string output = argc > 2 ? argv[2] : "icon_sheet.png";

  plk::SpriteLibrary library;
  std::string error;
  if (!library.LoadFile(input, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto& names = library.Names();
  const int rows = (static_cast<int>(names.size()) + kColumns - 1) / kColumns;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kColumns * kCellWidth, rows * kCellHeight, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "cannot create the software renderer: %s\n", SDL_GetError());
    SDL_FreeSurface(surface);
    return 1;
  }

  SDL_SetRenderDrawColor(renderer, kInk.r, kInk.g, kInk.b, 255);
  SDL_RenderClear(renderer);
  plk::Painter painter(renderer);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const float x = static_cast<float>(i % kColumns * kCellWidth);
    const float y = static_cast<float>(i / kColumns * kCellHeight);
    painter.StrokeRoundedRect({x + 6, y + 6, kCellWidth - 12.f, kCellHeight - 12.f}, 24, 2, kPanel);
    const plk::VectorSprite& sprite = *library.Find(names[i]);
    painter.DrawSprite(sprite, {x + 24, y + 24, 128, 128}, kWhite);
    painter.DrawSprite(sprite, {x + 164, y + 24, 64, 64}, kCoral);
    painter.DrawSprite(sprite, {x + 176, y + 108, 40, 40}, kWhite);
    std::printf("%2d  row %d col %d  %s\n", i, i / kColumns, i % kColumns, names[i].c_str());
  }
  SDL_RenderPresent(renderer);

  const bool saved = IMG_SavePNG(surface, output.c_str()) == 0;
  if (!saved) std::fprintf(stderr, "cannot write %s: %s\n", output.c_str(), IMG_GetError());
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  if (saved) std::printf("wrote %s\n", output.c_str());
  return saved ? 0 : 1;
}
