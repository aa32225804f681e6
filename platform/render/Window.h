#pragma once

#include <SDL.h>

#include <string>
#include <utility>

#include "platform/render/Gamepad.h"

namespace plk {

class Scene;

// The desktop window: a resizable window that shows a portrait logical canvas scaled to fit, turns mouse
// and touch input into scene pointer events in logical coordinates, toggles full screen on F11 and tells
// when it is hidden so the loop can sleep.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens a window of the given size for a logical canvas; false with a message when there is no display.
  bool Open(const std::string& title, int logicalWidth, int logicalHeight, int windowWidth, int windowHeight,
            std::string& error);
  // Handles pending events, passing input to the scene; false once the player closed the window.
  bool PumpEvents(Scene& scene);
  bool Hidden() const { return _hidden; }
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

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  int _logicalWidth = 0;
  int _logicalHeight = 0;
  bool _hidden = false;
  bool _mouseDown = false;
  bool _damaged = true;
  Gamepad _gamepad;
};

}  // namespace plk
