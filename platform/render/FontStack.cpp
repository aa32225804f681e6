/*
 * Splits UTF-8 text into runs by the font that has each character, then measures or draws the runs
 * from left to right. Width and RenderLine size runs through the same RunSize, so layout and
 * drawing agree. fontconfig supplies file paths and SDL_ttf opens them; both answers are
 * remembered for the life of the object, failures included. SDL_ttf must therefore be initialised
 * before the first font is asked for, or the null is kept.
 */
#include "platform/render/FontStack.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/base/FileSystem.h"

namespace plk {

namespace {
// The family the game's look is drawn for; fontconfig substitutes when it is not installed.
constexpr const char* kFamily = "Noto Sans";

// Callers on other threads wait in call_once until the first has loaded the configuration. A
// failed load leaves null for good, and MatchFile then finds nothing.
FcConfig* Config() {
  static std::once_flag once;
  static FcConfig* config = nullptr;
  std::call_once(once, [] {
    config = FcInitLoadConfigAndFonts();
    // Handed back at exit, with fontconfig's own caches, so nothing of it outlives the process's end.
    std::atexit([] {
      if (config) FcConfigDestroy(config);
      FcFini();
    });
  });
  return config;
}

// The pattern stays the caller's to destroy, though the substitutions, which FcFontMatch needs
// done beforehand, change it.
std::string MatchFile(FcPattern* pattern) {
  std::string path;
  FcConfig* config = Config();
  if (!config) return path;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  return path;
}

// The next character of UTF-8 text from `at`, moving it on; U+FFFD for a bad byte.
char32_t NextCharacter(const std::string& s, std::size_t& at) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
  // comparisons.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char first = byte(at);
  // The lead byte's high bits give the length. For E2 82 AC, E2 >> 4 is 14, so three bytes; the
  // mask 0x7F >> 3 leaves 2, and adding six bits from each of the others gives 0x82 and then
  // 0x20AC.
  int length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  // A bad or cut-off sequence costs one byte only, so reading resumes at the very next byte and
  // good characters after it survive.
  if (length == 0 || at + length > s.size()) {
    ++at;
    return 0xFFFD;
  }
  char32_t c = length == 1 ? first : first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return c;
}

// Joiners and selectors belong to the character before them, whichever face draws it.
bool Joins(char32_t c) {
  return c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF);
}
}  // namespace

void FontStack::Prepare() {
  Config();
}

FontStack::Faces FontStack::FindSystemFaces() {
  Faces faces;
  for (bool bold : {false, true}) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    std::string path = MatchFile(pattern);
    FcPatternDestroy(pattern);
    (bold ? faces.bold : faces.regular) = files::IsFile(path) ? path : "";
  }
  // Without a bold file, bold text uses the regular face; with neither, both paths stay empty and
  // Main gives null.
  if (faces.bold.empty()) faces.bold = faces.regular;
  return faces;
}

std::vector<std::string> FontStack::FacesFor(char32_t character, bool bold) {
  std::vector<std::string> paths;
  // Pictographs first from the desktop's emoji face (in colour where it has one), then as fontconfig
  // substitutes for the game's family.
  bool pictograph = character >= 0x1F000 && character <= 0x1FAFF;
  // U+1F600 asks for the emoji family and then the game's; a letter skips the null and asks only
  // for the second.
  for (const char* family : {pictograph ? "emoji" : nullptr, kFamily}) {
    if (!family) continue;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    std::string path = MatchFile(pattern);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(set);
    // Both families can lead to the same file, which is listed once.
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
  }
  return paths;
}

FontStack::FontStack(Faces faces) : _faces(std::move(faces)) {}

FontStack::~FontStack() {
  // Once SDL_ttf has shut down, its fonts must no longer be passed to it.
  if (!TTF_WasInit()) return;
  for (auto& [key, font] : _open)
    if (font) TTF_CloseFont(font);
}

TTF_Font* FontStack::Open(const std::string& path, int pixels) {
  auto key = std::make_pair(path, pixels);
  if (auto it = _open.find(key); it != _open.end()) return it->second;
  TTF_Font* font =
      TTF_WasInit() && !path.empty() && pixels > 0 ? TTF_OpenFont(path.c_str(), pixels) : nullptr;
  // A null is stored as well, so a file that does not open is not tried again for each character.
  _open[key] = font;
  return font;
}

TTF_Font* FontStack::Main(int pixels, bool bold) {
  return Open(bold ? _faces.bold : _faces.regular, pixels);
}

TTF_Font* FontStack::Fallback(char32_t character, int pixels, bool bold) {
  // The size is not part of the key: the candidate files are the same at every size, and only the
  // opened fonts differ.
  auto key = std::make_pair(character, bold);
  auto it = _facesOf.find(key);
  if (it == _facesOf.end()) it = _facesOf.emplace(key, FacesFor(character, bold)).first;
  // fontconfig names its best match even when that lacks the character: the first that has it.
  for (const std::string& path : it->second) {
    // Runs asks only after the main face turned out to lack the character.
    if (path == (bold ? _faces.bold : _faces.regular)) continue;
    TTF_Font* font = Open(path, pixels);
    if (font && TTF_GlyphIsProvided32(font, character)) return font;
  }
  return nullptr;
}

// The runs point to fonts this object owns, so they must not be used after it is gone.
std::vector<FontStack::Run> FontStack::Runs(const std::string& utf8, int pixels, bool bold) {
  std::vector<Run> runs;
  TTF_Font* main = Main(pixels, bold);
  if (!main) return runs;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t from = at;
    char32_t c = NextCharacter(utf8, at);
    TTF_Font* font = main;
    // An emoji and its skin tone stay in one run, so SDL_ttf gets them together. At the start of a
    // line there is no run to join, and the character is looked up like others; control characters
    // below 0x20 stay with the main face.
    if (Joins(c) && !runs.empty())
      font = runs.back().font;
    else if (c >= 0x20 && !TTF_GlyphIsProvided32(main, c))
      if (TTF_Font* other = Fallback(c, pixels, bold)) font = other;
    // A letter, an emoji and a letter make three runs, the first and last both in the main face.
    if (runs.empty() || runs.back().font != font) runs.push_back({font, ""});
    runs.back().text.append(utf8, from, at - from);
  }
  return runs;
}

std::pair<int, int> FontStack::RunSize(const Run& run, TTF_Font* main) {
  int w = 0;
  int h = 0;
  TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
  int lineHeight = TTF_FontHeight(main);
  if (run.font != main && h > lineHeight && h > 0) {
    // Multiplied before dividing, to lose less in whole numbers: a picture 136 wide and 128 high
    // on a line of 32 becomes 34 by 32. Lower runs are not enlarged.
    w = w * lineHeight / h;
    h = lineHeight;
  }
  return {w, h};
}

int FontStack::Width(const std::string& utf8, int pixels, bool bold) {
  TTF_Font* main = Main(pixels, bold);
  if (!main) return -1;
  int width = 0;
  for (const Run& run : Runs(utf8, pixels, bold)) width += RunSize(run, main).first;
  return width;
}

SDL_Surface* FontStack::RenderLine(const std::string& utf8, int pixels, bool bold) {
  TTF_Font* main = Main(pixels, bold);
  if (!main) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  // SDL_ttf does not draw text of zero width, so an empty line is drawn as a space and still has
  // the line's height.
  std::vector<Run> runs = Runs(utf8.empty() ? " " : utf8, pixels, bold);
  // One face: as SDL_ttf draws it.
  if (runs.size() == 1 && runs[0].font == main)
    return TTF_RenderUTF8_Blended(main, runs[0].text.c_str(), white);
  int width = 0;
  for (const Run& run : runs) width += RunSize(run, main).first;
  SDL_Surface* line =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), TTF_FontHeight(main), 32, SDL_PIXELFORMAT_RGBA32);
  if (!line) return nullptr;
  int x = 0;
  for (const Run& run : runs) {
    auto [w, h] = RunSize(run, main);
    SDL_Surface* piece = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
    // A run that cannot be drawn leaves a gap of its own width, so the later ones stay where they
    // were measured.
    if (!piece) {
      x += w;
      continue;
    }
    // Copies colour and alpha as they are; blending onto the transparent line would darken the
    // soft edges of the glyphs.
    SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
    // On the main face's baseline; a scaled run fills the line's height.
    bool scaled = piece->h != h;
    // With a main ascent of 30 and a run's of 26, the run starts 4 pixels down; one with the
    // larger ascent starts at the top.
    int y = run.font == main || scaled ? 0 : std::max(0, TTF_FontAscent(main) - TTF_FontAscent(run.font));
    SDL_Rect dst{x, y, w, h};
    if (piece->w == w && piece->h == h)
      SDL_BlitSurface(piece, nullptr, line, &dst);
    else
      SDL_BlitScaled(piece, nullptr, line, &dst);
    SDL_FreeSurface(piece);
    x += w;
  }
  return line;
}

}  // namespace plk
