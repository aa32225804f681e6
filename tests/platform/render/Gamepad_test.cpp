/*
 * Drives a pad object with SDL's virtual controller and checks which key names reach a component
 * in a scene. The test sets button or axis state on the joystick, Pump turns that into SDL events,
 * the pad translates them for the scene, and KeyLog appends what it is told to the fixture's list.
 * The joystick must be attached and opened by Plug before its state can be set, and each change
 * needs a Pump before the list is read.
 */
#include "platform/render/Gamepad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace plk {
namespace {

class KeyLog : public Component {
 public:
  explicit KeyLog(std::vector<std::string>& heard) : _heard(heard) {}
  bool HandlesKey() const override { return true; }
  void OnKey(std::string_view key) override { _heard.push_back(std::string(key)); }
  // The prefix keeps presses and releases apart in one list, so their order can be compared too: a
  // tap of A reads "PadA", "up PadA".
  void OnKeyUp(std::string_view key) override { _heard.push_back("up " + std::string(key)); }

 private:
  std::vector<std::string>& _heard;
};

// SDL's virtual controller, plugged in, pressed and pulled out, with no display: what the game hears.
class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    pad = std::make_unique<Gamepad>();
    scene.Root().AddComponent<KeyLog>(heard);
    scene.Begin();
  }
  void TearDown() override {
    // The handle is closed before its device is detached, and both before SDL_Quit. The guards
    // cover a Plug that failed half way and a test that already unplugged.
    if (joystick) SDL_JoystickClose(joystick);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    pad.reset();
    SDL_Quit();
  }
  // Hands SDL's pending events to the pad, then runs a frame.
  void Pump() {
    // Virtual state is only staged until this update applies it, so it has to come before the
    // polling.
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pad->Handle(e, scene);
    scene.Step(1.0 / 60);
  }
  void Plug() {
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    // A failed ASSERT leaves only Plug, not the test, which is why the caller checks Connected()
    // afterwards.
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    Pump();
  }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs};
  std::unique_ptr<Gamepad> pad;
  std::vector<std::string> heard;
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, ButtonsAndTheStickArriveAsTheGamesKeysAndHotPlugWorks) {
  EXPECT_EQ(pad->Connected(), 0);
  Plug();
  ASSERT_EQ(pad->Connected(), 1) << "a controller plugged in while the game runs";

  struct Case {
    SDL_GameControllerButton button;
    const char* key;
    bool heard = true;  // Left and Right move the scene's focus and go to no listener
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, "PadA"},
      {SDL_CONTROLLER_BUTTON_B, "Escape"},
      {SDL_CONTROLLER_BUTTON_START, "PadStart"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "PadLeftShoulder"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "PadRightShoulder"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left", false},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    heard.clear();
    SDL_JoystickSetVirtualButton(joystick, c.button, 1);
    Pump();
    SDL_JoystickSetVirtualButton(joystick, c.button, 0);
    Pump();
    // Left gives just {"up Left"}, while Up gives {"Up", "up Up"}.
    std::vector<std::string> expected{std::string("up ") + c.key};
    if (c.heard) expected.insert(expected.begin(), c.key);
    EXPECT_EQ(heard, expected);
  }

  // The stick: one push is one step, however long it is held or however it wobbles past half way.
  heard.clear();
  // Positive is down: 30000 gives "Down", the values to 12000 add nothing, 0 re-arms the stick and
  // -30000 gives "Up". No "up ..." entry is expected from the stick.
  for (Sint16 y :
       {Sint16(30000), Sint16(20000), Sint16(32767), Sint16(12000), Sint16(0), Sint16(-30000), Sint16(0)}) {
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y);
    Pump();
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"Down", "Up"}));

  SDL_JoystickClose(joystick);
  // Cleared so that TearDown does not close the handle again; device is reset below for the same
  // reason.
  joystick = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  device = -1;
  Pump();
  EXPECT_EQ(pad->Connected(), 0) << "pulled out";
  Plug();
  EXPECT_EQ(pad->Connected(), 1) << "and back";
}

}  // namespace
}  // namespace plk
