#pragma once

#include <SDL.h>

#include <string>
#include <utility>

#include "platform/render/Gamepad.h"
#include "platform/render/WindowPlacement.h"

namespace plk {

class Log;
class Scene;

// The desktop window: a resizable window that shows a portrait logical canvas scaled to fit, turns mouse
// and touch input into scene pointer events in logical coordinates, toggles full screen on F11 and tells
// when it is hidden so the loop can sleep. It opens as large as fits the usable area of its display, or
// where it was on that display last time (the place file, when given).
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Names the game to the desktop and lets the screen saver run; before SDL starts its video and sound.
  static void PrepareDesktop(const char* appName, const char* desktopId);
  // Opens the window for a logical canvas; false with a message when there is no display. `placeFile`
  // (may be empty) is where the window's place is remembered; `icon` a PNG for the window's icon.
  bool Open(const std::string& title, int logicalWidth, int logicalHeight, const std::string& placeFile,
            const std::string& icon, Log& log, std::string& error);
  // Writes where the window is now to the place file; false with a message.
  bool RememberPlace(std::string& error);
  // Handles pending events, passing input to the scene; false once the player closed the window.
  bool PumpEvents(Scene& scene);
  bool Hidden() const { return _hidden; }
  // Sleeps until an event arrives or `milliseconds` pass (a hidden window's wait).
  static void WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }
  // The window lost what it showed (uncovered, resized) since the last call: the next frame must be drawn.
  bool TakeDamage() { return std::exchange(_damaged, false); }
  SDL_Renderer* Renderer() const { return _renderer; }
  // Ctrl+V: the clipboard's text goes to the field being edited as if typed (its rules apply).
  static void Paste(Scene& scene);
  // Whether `devices` (the system's /dev) holds a graphics device this user can open: a DRM node or
  // NVIDIA's own. Without one OpenGL is drawn on the processor, slower than SDL's software renderer.
  static bool HasGraphicsDevice(const std::string& devices = "/dev");

 private:
  bool ToLogical(int x, int y, float& lx, float& ly) const;
  void ToggleFullscreen();
  // The window's inside when not full screen, kept as it moves and resizes.
  void TrackWindowedRect();

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  int _logicalWidth = 0;
  int _logicalHeight = 0;
  bool _hidden = false;
  bool _mouseDown = false;
  bool _damaged = true;
  std::string _placeFile;
  WindowPlacement _placement;
  WindowPlacement::Rect _windowed;
  Gamepad _gamepad;
};

}  // namespace plk
