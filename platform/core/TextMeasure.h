#pragma once

#include <string_view>

namespace plk {

// How wide a single line of text is drawn, so a layout can place what follows it (a caption after a
// number that grows). The window and headless runs measure with the fonts the renderer draws with.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The width in logical pixels of `utf8` on one line at `pixels` font size.
  virtual float Width(std::string_view utf8, float pixels, bool bold) = 0;
};

// The stand-in for tests: a fixed share of the font size per character, near the game's font.
class EstimatedMeasure : public TextMeasure {
 public:
  float Width(std::string_view utf8, float pixels, bool bold) override {
    float characters = 0;
    for (char c : utf8)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) characters += 1;
    return characters * pixels * (bold ? 0.6f : 0.55f);
  }
};

}  // namespace plk
