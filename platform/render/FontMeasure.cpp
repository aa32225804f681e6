#include "platform/render/FontMeasure.h"

#include <SDL_ttf.h>

#include <cmath>

#include "platform/render/Renderer.h"

namespace plk {

FontMeasure::FontMeasure() {
  Renderer::Fonts fonts = Renderer::FindSystemFonts();
  _regular = fonts.regular;
  _bold = fonts.bold;
}

FontMeasure::~FontMeasure() {
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
}

TTF_Font* FontMeasure::Font(int pixels, bool bold) {
  auto key = std::make_pair(pixels, bold);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  const std::string& path = bold ? _bold : _regular;
  TTF_Font* font = TTF_WasInit() && !path.empty() ? TTF_OpenFont(path.c_str(), pixels) : nullptr;
  _fonts[key] = font;
  return font;
}

float FontMeasure::Width(std::string_view utf8, float pixels, bool bold) {
  int size = static_cast<int>(std::lround(pixels));
  TTF_Font* font = size > 0 ? Font(size, bold) : nullptr;
  int width = 0;
  if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &width, nullptr) != 0)
    return _estimate.Width(utf8, pixels, bold);
  return static_cast<float>(width);
}

}  // namespace plk
