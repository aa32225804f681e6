#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/TextMeasure.h"
#include "platform/render/FontStack.h"

namespace plk {

// Measures text with SDL_ttf and the fonts the renderer draws with (fallback faces included); falls back
// to an estimate when no font opens.
class FontMeasure : public TextMeasure {
 public:
  FontMeasure();
  FontMeasure(const FontMeasure&) = delete;
  FontMeasure& operator=(const FontMeasure&) = delete;

  float Width(std::string_view utf8, float pixels, bool bold) override;

 private:
  // Found at the first measure, so making one costs nothing.
  std::optional<FontStack> _fonts;
  EstimatedMeasure _estimate;
};

}  // namespace plk
