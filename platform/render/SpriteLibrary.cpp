#include "platform/render/SpriteLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/base/JobPool.h"

namespace plk {

namespace {

namespace fs = std::filesystem;

// The size a picture is test-rasterised at when it loads: large enough to keep its proportions and every
// colour it uses, small enough that a hundred pictures load in a few milliseconds.
constexpr int kProbeSize = 64;
// A folder of fewer pictures is read by the calling thread alone.
constexpr std::size_t kFilesToShare = 8;

// Whether the root element gives the picture a size. SDL_image keeps (leaks) what it parsed when a
// picture has none, so such a file is refused before it gets there.
bool HasSize(std::string_view svg) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string_view::npos) return false;
  const std::string_view root = svg.substr(start, svg.find('>', start) - start);
  const auto has = [&](std::string_view attribute) { return root.find(attribute) != std::string_view::npos; };
  return has("viewBox") || (has("width") && has("height"));
}

// Rasterises the picture once: it must parse, and its pixels tell its proportions and whether it is a mask.
std::string Probe(SvgSprite& sprite) {
  if (!HasSize(sprite.svg)) return "not an SVG picture with a size (an <svg> element with a viewBox)";
  SDL_RWops* rw = SDL_RWFromConstMem(sprite.svg.data(), static_cast<int>(sprite.svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, kProbeSize, kProbeSize) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) return std::string("not an SVG picture (") + IMG_GetError() + ")";
  sprite.width = surface->w;
  sprite.height = surface->h;
  sprite.mask = true;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h && sprite.mask; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
      if (a > 0 && (r & g & b) != 255) {
        sprite.mask = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return {};
}

}  // namespace

bool SpriteLibrary::LoadFolder(const std::string& folder, std::string& error, JobPool* helpers) {
  const fs::path dir = fs::path(folder).lexically_normal();
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".svg" && !it->is_directory()) files.push_back(it->path());
  if (ec) {
    error = dir.string() + ": cannot read the folder of pictures (" + ec.message() + ")";
    return false;
  }
  if (files.empty()) {
    error = dir.string() + ": no SVG pictures in the folder";
    return false;
  }
  std::sort(files.begin(), files.end());

  // Rasterising every picture once is most of a start's loading; the files are independent, so the pool's
  // workers share them. Each file's outcome lands in its own slot, and the first failure in name order is
  // the one reported, as when they are read one by one.
  std::vector<SvgSprite> sprites(files.size());
  std::vector<std::string> problems(files.size());
  const auto read = [&](std::size_t i) {
    SvgSprite& sprite = sprites[i];
    sprite.path = files[i].string();
    std::ifstream in(files[i], std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
      problems[i] = "cannot read the file";
      return;
    }
    sprite.svg = text.str();
    problems[i] = Probe(sprite);
  };
  if (helpers && files.size() >= kFilesToShare) {
    // SDL shares one reference-counted pixel format among the surfaces; holding it here keeps the
    // threads from creating and freeing it in turn.
    SDL_PixelFormat* shared = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    helpers->ForEach(files.size(), read);
    if (shared) SDL_FreeFormat(shared);
  } else {
    for (std::size_t i = 0; i < files.size(); ++i) read(i);
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!problems[i].empty()) {
      error = sprites[i].path + ": " + problems[i];
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) _sprites[files[i].stem().string()] = std::move(sprites[i]);
  return true;
}

const SvgSprite* SpriteLibrary::Find(std::string_view name) const {
  const auto it = _sprites.find(name);
  return it == _sprites.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, sprite] : _sprites) names.push_back(name);
  return names;
}

}  // namespace plk
