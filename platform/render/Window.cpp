#include "platform/render/Window.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <SDL_image.h>

#include <cstdlib>

#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
// The scene's names of the keys the game answers to; nullptr for the others.
const char* KeyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_PAGEUP:
      return "PageUp";
    case SDLK_PAGEDOWN:
      return "PageDown";
    case SDLK_SPACE:
      return "Space";
    case SDLK_1:
    case SDLK_KP_1:
      return "1";
    case SDLK_2:
    case SDLK_KP_2:
      return "2";
    case SDLK_3:
    case SDLK_KP_3:
      return "3";
    case SDLK_4:
    case SDLK_KP_4:
      return "4";
    case SDLK_5:
    case SDLK_KP_5:
      return "5";
    default:
      return nullptr;
  }
}
// A display's name with its place on the desktop, so a display that changed counts as another.
std::string DisplayKey(int display, const SDL_Rect& bounds) {
  const char* name = SDL_GetDisplayName(display);
  return std::string(name ? name : "display") + " " + std::to_string(bounds.w) + "x" +
         std::to_string(bounds.h) + "+" + std::to_string(bounds.x) + "+" + std::to_string(bounds.y);
}
}  // namespace

Window::~Window() {
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
}

void Window::PrepareDesktop(const char* appName, const char* desktopId) {
  // An idle game must not keep the screen awake: SDL would inhibit the screen saver by default.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The name the desktop shows for our sound stream and anything else SDL names.
  SDL_SetHint(SDL_HINT_APP_NAME, appName);
  SDL_SetHint(SDL_HINT_SCREENSAVER_INHIBIT_ACTIVITY_NAME, appName);
  // The window's class ties it to the desktop entry: on Wayland the entry's id, on X11 the
  // StartupWMClass of the entry (the executable's name). A value the user set is kept.
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktopId, 0);
  ::setenv("SDL_VIDEO_X11_WMCLASS", "plinkora", 0);
}

bool Window::Open(const std::string& title, int logicalWidth, int logicalHeight, const std::string& placeFile,
                  const std::string& icon, Log& log, std::string& error) {
  _logicalWidth = logicalWidth;
  _logicalHeight = logicalHeight;
  // With no graphics device OpenGL would run on the processor (Mesa's llvmpipe): more of a core, a
  // hundred milliseconds more at start and 90 MB more memory than the software renderer, which is then
  // the default. A driver the player names is kept.
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((!driver || !*driver) && !HasGraphicsDevice()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    driver = "software";
  }
  // The software renderer shows its frames through the window system's own buffer; otherwise SDL would
  // set up OpenGL for that (Mesa loaded, a hundred milliseconds and more at start) and draw through it.
  if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Every display, with the area its panels leave free.
  std::vector<WindowPlacement::Display> displays;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect bounds{};
    SDL_Rect usable{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
    displays.push_back({DisplayKey(i, bounds),
                        {bounds.x, bounds.y, bounds.w, bounds.h},
                        {usable.x, usable.y, usable.w, usable.h}});
  }
  _placeFile = placeFile;
  if (!_placeFile.empty()) _placement.Load(_placeFile, log);
  int display = 0;
  WindowPlacement::Place place = _placement.Choose(displays, logicalWidth, logicalHeight, display);
  _windowed = place.rect;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  _window = SDL_CreateWindow(title.c_str(), place.rect.x, place.rect.y, place.rect.w, place.rect.h, flags);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(_window, WindowPlacement::kSmallest * logicalWidth / logicalHeight,
                           WindowPlacement::kSmallest);
  if (!icon.empty()) {
    if (SDL_Surface* picture = IMG_Load(icon.c_str())) {
      SDL_SetWindowIcon(_window, picture);
      SDL_FreeSurface(picture);
    } else {
      log.Info(std::string("No window icon: ") + IMG_GetError());
    }
  }
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!_renderer)
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!_renderer) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_StartTextInput();
  return true;
}

bool Window::ToLogical(int x, int y, float& lx, float& ly) const {
  int outW = 0;
  int outH = 0;
  SDL_GetRendererOutputSize(_renderer, &outW, &outH);
  int winW = 0;
  int winH = 0;
  SDL_GetWindowSize(_window, &winW, &winH);
  if (winW <= 0 || winH <= 0 || outW <= 0 || outH <= 0) return false;
  // Window coordinates to output pixels (high-DPI), then undo the letterboxed scale.
  float px = x * static_cast<float>(outW) / winW;
  float py = y * static_cast<float>(outH) / winH;
  float scale = std::min(static_cast<float>(outW) / _logicalWidth, static_cast<float>(outH) / _logicalHeight);
  lx = (px - (outW - _logicalWidth * scale) / 2) / scale;
  ly = (py - (outH - _logicalHeight * scale) / 2) / scale;
  return true;
}

void Window::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) TrackWindowedRect();
  SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::TrackWindowedRect() {
  Uint32 flags = SDL_GetWindowFlags(_window);
  if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
  WindowPlacement::Rect r;
  SDL_GetWindowPosition(_window, &r.x, &r.y);
  SDL_GetWindowSize(_window, &r.w, &r.h);
  if (r.w > 0 && r.h > 0) _windowed = r;
}

bool Window::RememberPlace(std::string& error) {
  if (!_window || _placeFile.empty()) return true;
  TrackWindowedRect();
  int display = SDL_GetWindowDisplayIndex(_window);
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return true;
  std::string key = DisplayKey(display, bounds);
  bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  _placement.Remember(key, {_windowed, full});
  std::string folder = std::filesystem::path(_placeFile).parent_path().string();
  return files::MakeDirectories(folder, error) && _placement.Save(_placeFile, error);
}

void Window::Paste(Scene& scene) {
  if (!scene.FocusedInput() || !SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (text && *text) scene.TypeText(text);
  SDL_free(text);
}

bool Window::PumpEvents(Scene& scene) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (_gamepad.Handle(e, scene)) continue;
    float x = 0;
    float y = 0;
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          _hidden = true;
        if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          _hidden = false;
          _damaged = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) _damaged = true;
        if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          TrackWindowedRect();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && ToLogical(e.button.x, e.button.y, x, y)) {
          _mouseDown = true;
          scene.PointerDown({x, y});
        }
        break;
      case SDL_MOUSEMOTION:
        if (ToLogical(e.motion.x, e.motion.y, x, y)) scene.PointerMove({x, y});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && _mouseDown && ToLogical(e.button.x, e.button.y, x, y)) {
          _mouseDown = false;
          scene.PointerUp({x, y});
        }
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_SPACE) scene.KeyUp("Space");
        break;
      case SDL_KEYDOWN:
        // A held Space is "hold to tap" (the game's steady rate), never the keyboard's own repeat.
        if (e.key.repeat != 0 && e.key.keysym.sym == SDLK_SPACE) break;
        if (e.key.keysym.sym == SDLK_TAB)
          scene.Key((e.key.keysym.mod & KMOD_SHIFT) != 0 ? "ShiftTab" : "Tab");
        else if (e.key.keysym.sym == SDLK_F11)
          ToggleFullscreen();
        else if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) != 0)
          Paste(scene);
        else if (e.key.keysym.sym == SDLK_BACKSPACE)
          scene.Key("Backspace");
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
          scene.Key("Return");
        else if (const char* name = KeyName(e.key.keysym.sym))
          scene.Key(name);
        break;
      case SDL_MOUSEWHEEL:
        // One notch moves the feed one video, as a swipe would; flipped wheels report the other way.
        if (int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y; y != 0)
          scene.Key(y > 0 ? "WheelUp" : "WheelDown");
        break;
      case SDL_TEXTINPUT:
        scene.TypeText(e.text.text);
        break;
      default:
        break;
    }
  }
  return true;
}

bool Window::HasGraphicsDevice(const std::string& devices) {
  namespace fs = std::filesystem;
  auto usable = [](const fs::path& node) { return ::access(node.c_str(), R_OK | W_OK) == 0; };
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(devices) / "dri", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) && usable(it->path())) return true;
  }
  return usable(fs::path(devices) / "nvidia0");
}

}  // namespace plk
