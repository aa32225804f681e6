#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace plk {

// The fonts text is drawn and measured with: the main face (regular and bold) that fontconfig picks for
// the game's family, and, for every character the main face lacks (an emoji, a script it does not
// cover), the face fontconfig names for that character. A line is cut into runs of one face each; a
// face taller than the main one (a colour emoji font's fixed-size pictures) is scaled to the line.
class FontStack {
 public:
  struct Faces {
    std::string regular;
    std::string bold;
  };
  // Loads fontconfig's configuration and font cache (a few milliseconds), for a worker to do while the
  // start does other work; the first search waits for it. Any thread, any number of times.
  static void Prepare();
  // The main faces fontconfig matches for the game's family, Noto Sans (DejaVu Sans when it is not
  // installed); empty paths when fontconfig finds nothing.
  static Faces FindSystemFaces();
  // The files of the faces fontconfig offers for `character`, best first (for a pictograph the
  // desktop's emoji face, then the game family's substitute); a face may still lack it.
  static std::vector<std::string> FacesFor(char32_t character, bool bold);

  explicit FontStack(Faces faces);
  ~FontStack();
  FontStack(const FontStack&) = delete;
  FontStack& operator=(const FontStack&) = delete;

  const Faces& faces() const { return _faces; }
  // The main face at a size; null when it cannot be opened.
  TTF_Font* Main(int pixels, bool bold);
  // The width of a line as RenderLine draws it; -1 without a main face.
  int Width(const std::string& utf8, int pixels, bool bold);
  // One line in white, its runs side by side on the main face's baseline; null without a main face.
  SDL_Surface* RenderLine(const std::string& utf8, int pixels, bool bold);

  struct Run {
    TTF_Font* font;
    std::string text;
  };
  // The line cut into runs of the face that draws them.
  std::vector<Run> Runs(const std::string& utf8, int pixels, bool bold);

 private:
  TTF_Font* Open(const std::string& path, int pixels);
  // A fallback face for the character at this size, or null to keep the main one.
  TTF_Font* Fallback(char32_t character, int pixels, bool bold);
  // A run's width and height on the line, scaled down when its face is taller than the main one.
  std::pair<int, int> RunSize(const Run& run, TTF_Font* main);

  Faces _faces;
  std::map<std::pair<std::string, int>, TTF_Font*> _open;
  std::map<std::pair<char32_t, bool>, std::vector<std::string>> _facesOf;
};

}  // namespace plk
