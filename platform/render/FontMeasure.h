#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/core/TextMeasure.h"

typedef struct _TTF_Font TTF_Font;

namespace plk {

// Measures text with SDL_ttf and the system fonts the renderer draws with; falls back to an estimate
// when no font opens.
class FontMeasure : public TextMeasure {
 public:
  FontMeasure();
  ~FontMeasure() override;
  FontMeasure(const FontMeasure&) = delete;
  FontMeasure& operator=(const FontMeasure&) = delete;

  float Width(std::string_view utf8, float pixels, bool bold) override;

 private:
  TTF_Font* Font(int pixels, bool bold);

  std::string _regular;
  std::string _bold;
  std::map<std::pair<int, bool>, TTF_Font*> _fonts;
  EstimatedMeasure _estimate;
};

}  // namespace plk
