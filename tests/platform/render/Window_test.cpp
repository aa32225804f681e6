/*
 * Checks two parts of Window that work without a real display. HasGraphicsDevice is pointed at a
 * temporary folder that stands for the device directory. Paste takes the clipboard text to the
 * scene's focused InputField, and the text is read after the next Scene::Step.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/base/Log.h"
#include "platform/core/InputField.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

constexpr double kFrame = 1.0 / 60;

// Which machines draw with OpenGL by default: those with a device for it. The nodes are plain files here;
// what counts is their name and that they can be opened.
TEST(WindowTest, AGraphicsDeviceIsADrmNodeOrNvidiasOwn) {
  struct Case {
    const char* name;
    std::vector<const char*> nodes;
    bool has;
  };
  // A dri folder is not enough by itself: the by-path case creates one, with a subfolder in it,
  // and still expects false.
  const Case cases[] = {
      {"no dri folder", {}, false},
      {"a render node", {"dri/renderD128"}, true},
      {"a card node", {"dri/card0"}, true},
      {"only the folder's listings", {"dri/by-path/pci-0000:00:02.0-card"}, false},
      {"NVIDIA's device", {"nvidia0"}, true},
      {"NVIDIA's control node alone", {"nvidiactl"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the nodes of one from counting in the next.
    TempDir dev("plinkora-dev");
    for (const char* node : c.nodes) {
      const std::filesystem::path path = std::filesystem::path(dev.path) / node;
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path).put('\0');
    }
    EXPECT_EQ(Window::HasGraphicsDevice(dev.path.string()), c.has);
  }
}

// The clipboard of the dummy video driver is SDL's own, so a paste can be checked without a display.
class PasteTest : public ::testing::Test {
 protected:
  // SDL counts subsystem starts, so this must stay paired with the quit in TearDown.
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  // The limit and type are set before Begin. The scene owns the field, so the reference holds
  // until its object is destroyed.
  InputField& Field(int limit, InputField::ContentType type) {
    GameObject& o = scene.CreateObject("Field");
    InputField& field = o.AddComponent<InputField>();
    field.characterLimit = limit;
    field.contentType = type;
    scene.Begin();
    return field;
  }

  Log log;
  PlayerPrefs prefs;
  // Declared last because its initializer uses log and prefs, and members are built in declaration
  // order.
  Scene scene{log, prefs};
};

TEST_F(PasteTest, TheClipboardGoesToTheFocusedFieldUnderItsRules) {
  struct Case {
    const char* name;
    int limit;
    InputField::ContentType type;
    const char* clipboard;
    const char* want;
  };
  // A limit of 0 means none. The four characters kept from the second text take 7 bytes, so a
  // limit counted in bytes would cut earlier.
  const Case cases[] = {
      {"lines join into one", 0, InputField::ContentType::Standard, "ab\ncd", "abcd"},
      {"multi-byte, cut at the limit in characters", 4, InputField::ContentType::Standard, "żółwie", "żółw"},
      {"an address refuses spaces and letters outside English", 0, InputField::ContentType::EmailAddress,
       "ola k@ż.pl", "olak@.pl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputField& field = Field(c.limit, c.type);
    ASSERT_EQ(SDL_SetClipboardText(c.clipboard), 0) << SDL_GetError();
    Window::Paste(scene);
    // Without this step the check below could pass merely because the text had not been delivered
    // yet.
    scene.Step(kFrame);
    EXPECT_EQ(field.text, "") << "nothing is focused yet";
    scene.Focus(&field);
    Window::Paste(scene);
    scene.Step(kFrame);
    EXPECT_EQ(field.text, c.want);
    // Focus is released first, so that the scene isn't left focused on a destroyed field.
    scene.Focus(nullptr);
    scene.DestroyImmediate(field.Object());
  }
}

}  // namespace
}  // namespace plk
