#pragma once

#include <SDL.h>

#include <vector>

namespace plk {

class Scene;

// Game controllers through SDL's GameController API, turned into the scene's keys so the game itself
// never sees a controller: the d-pad and the left stick are the arrows (up and down move the feed and
// lists, left and right the focus), A is "PadA" (presses the focused control, else taps the video), B
// is "Escape" (closes the top-most window), Start "PadStart" (the settings), the shoulders
// "PadLeftShoulder" / "PadRightShoulder" (the page beside). Controllers may come and go at any time.
class Gamepad {
 public:
  // Starts SDL's controller subsystem; without it no controller is ever seen, and nothing else changes.
  Gamepad();
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Handles a controller event (true), or leaves any other event alone (false).
  bool Handle(const SDL_Event& e, Scene& scene);
  int Connected() const { return static_cast<int>(_open.size()); }

 private:
  struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    int stickX = 0;  // -1, 0 or +1: where the stick was last seen past its threshold
    int stickY = 0;
  };
  Pad* Find(SDL_JoystickID id);
  void Stick(int& state, int value, const char* negative, const char* positive, Scene& scene);

  bool _started = false;
  std::vector<Pad> _open;
};

}  // namespace plk
