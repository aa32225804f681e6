#include "platform/render/Gamepad.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace plk {

namespace {
// Past half way the stick counts as pushed; back under a quarter as let go, so a stick resting near
// the threshold does not flutter.
constexpr int kPushed = 16384;
constexpr int kReleased = 8192;

const char* ButtonKey(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "PadA";
    case SDL_CONTROLLER_BUTTON_B:
      return "Escape";
    case SDL_CONTROLLER_BUTTON_START:
      return "PadStart";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "Right";
    default:
      return nullptr;
  }
}
}  // namespace

Gamepad::Gamepad() {
  _started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepad::~Gamepad() {
  for (Pad& pad : _open) SDL_GameControllerClose(pad.controller);
  if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepad::Pad* Gamepad::Find(SDL_JoystickID id) {
  auto it = std::find_if(_open.begin(), _open.end(), [id](const Pad& p) { return p.id == id; });
  return it == _open.end() ? nullptr : &*it;
}

void Gamepad::Stick(int& state, int value, const char* negative, const char* positive, Scene& scene) {
  int now = value <= -kPushed ? -1 : value >= kPushed ? +1 : std::abs(value) < kReleased ? 0 : state;
  if (now == state) return;
  state = now;
  // One push is one step, as one press of the d-pad is.
  if (now != 0) scene.Key(now < 0 ? negative : positive);
}

bool Gamepad::Handle(const SDL_Event& e, Scene& scene) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; every later event names the instance.
      if (SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (Find(id))
          SDL_GameControllerClose(controller);
        else
          _open.push_back({controller, id});
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(_open, [&](Pad& p) {
        if (p.id != e.cdevice.which) return false;
        SDL_GameControllerClose(p.controller);
        return true;
      });
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const char* key = ButtonKey(e.cbutton.button)) scene.Key(key);
      return true;
    case SDL_CONTROLLERBUTTONUP:
      if (const char* key = ButtonKey(e.cbutton.button)) scene.KeyUp(key);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = Find(e.caxis.which);
      if (!pad) return true;
      // SDL's y axis grows downwards, as the screen's does.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Stick(pad->stickY, e.caxis.value, "Up", "Down", scene);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        Stick(pad->stickX, e.caxis.value, "Left", "Right", scene);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace plk
