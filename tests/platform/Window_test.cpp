/*
 * Checks that clipboard text reaches an input field only while the scene has that field focused,
 * filtered by its content type and character limit. Each row builds a field, pastes once without
 * focus and once with it, and steps the scene after each paste before reading the text.
 */
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"

namespace plk {
namespace {

constexpr double kFrame = 1.0 / 60;

// The clipboard of the dummy video driver is SDL's own, so a paste can be checked without a display.
class PasteTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  InputField& Field(int limit, InputField::ContentType type) {
    GameObject& o = scene.CreateObject("Field");
    InputField& field = o.AddComponent<InputField>();
    field.characterLimit = limit;
    field.contentType = type;
    scene.Begin();
    return field;
  }

  // Declared before the scene, which is built from both, so they are also destroyed after it.
  Log log;
  PlayerPrefs prefs;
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
  // In the second row the 4 characters kept take 7 bytes in UTF-8; a limit counted in bytes would
  // stop after "żó".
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
    scene.Step(kFrame);
    EXPECT_EQ(field.text, "") << "nothing is focused yet";
    scene.Focus(&field);
    Window::Paste(scene);
    scene.Step(kFrame);
    EXPECT_EQ(field.text, c.want);
    // The next row's first paste expects a scene with nothing focused.
    scene.Focus(nullptr);
    scene.DestroyImmediate(field.Object());
  }
}

}  // namespace
}  // namespace plk
