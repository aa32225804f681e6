#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace plk {

class JobPool;

// One picture of the library: a standard SVG file, kept in memory so it can be rasterised at any size.
struct SvgSprite {
  std::string path;
  std::string svg;
  // The picture's proportions: its size rasterised to fit a square of a few dozen pixels.
  int width = 0;
  int height = 0;
  // Drawn only in white: takes the colour of what draws it. Other pictures keep their own colours and
  // take only its alpha.
  bool mask = false;
};

// The game's icons, sprites and avatars: every `<name>.svg` of one folder, found by name.
class SpriteLibrary {
 public:
  // Reads every SVG file of the folder (replacing sprites of the same name). On a missing folder, a
  // folder without SVG files or a file that cannot be read as an SVG picture returns false with one
  // message naming the folder or the file, and leaves the library as it was. The workers of `helpers`, when
  // given, share the reading with this thread.
  bool LoadFolder(const std::string& folder, std::string& error, JobPool* helpers = nullptr);

  const SvgSprite* Find(std::string_view name) const;
  // Sprite names, sorted.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, SvgSprite, std::less<>> _sprites;
};

}  // namespace plk
