/*
 * Turns a picture's RGBA pixels into PNG bytes held in a string, then hands that string to the
 * file layer. The pixels are first copied into an RGB surface, which SDL_image encodes through a
 * small write-only stream. Each failure returns false with a message naming the path.
 */
#include "platform/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/base/FileSystem.h"

namespace plk {

namespace {
// An SDL stream that appends what is written to a string.
SDL_RWops* StringWriter(std::string& into) {
  SDL_RWops* out = SDL_AllocRW();
  if (!out) return nullptr;
  out->type = SDL_RWOPS_UNKNOWN;
  // Only a pointer is kept, so the string must outlive the stream.
  out->hidden.unknown.data1 = &into;
  out->size = [](SDL_RWops* rw) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
  };
  // The position is always the end: the requested offset is ignored, so this suits only an encoder
  // that writes front to back.
  out->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
  };
  out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    // SDL counts objects here, not bytes.
    return count;
  };
  out->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  return out;
}
}  // namespace

bool WritePngFile(const Texture& picture, const std::string& path, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
    error = "cannot write " + path + ": the picture is empty";
    return false;
  }
  SDL_Surface* rgb =
      SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 24, SDL_PIXELFORMAT_RGB24);
  if (!rgb) {
    error = std::string("cannot write ") + path + ": " + SDL_GetError();
    return false;
  }
  // Alpha dropped: the picture is of an opaque screen.
  const auto* from = picture.rgba.data();
  for (int y = 0; y < picture.height; ++y) {
    // Rows start at the pitch, which can exceed width * 3: SDL pads a 5-pixel row from 15 bytes to
    // 16.
    auto* row = static_cast<Uint8*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
    for (int x = 0; x < picture.width; ++x, from += 4) {
      row[x * 3] = from[0];
      row[x * 3 + 1] = from[1];
      row[x * 3 + 2] = from[2];
    }
  }
  std::string png;
  SDL_RWops* out = StringWriter(png);
  // The final 1 makes SDL_image close the stream, which frees it but leaves the string.
  const bool encoded = out && IMG_SavePNG_RW(rgb, out, 1) == 0;
  SDL_FreeSurface(rgb);
  if (!encoded) {
    error = std::string("cannot write ") + path + ": " + SDL_GetError();
    return false;
  }
  std::string why;
  if (!files::WriteAtomic(path, png, why)) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace plk
