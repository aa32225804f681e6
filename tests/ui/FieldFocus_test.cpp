/*
 * Checks the focus ring and the caret of the composer's text field, from the click that gives it
 * the keyboard to the end of the edit. The tests open the composer first, then drive the field and
 * the clock and read the two objects' active flags and the caret's x.
 */
#include "ui/FieldFocus.h"

#include <gtest/gtest.h>

#include "create/VideoHandler.h"
#include "platform/core/InputField.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// The composer's description field: a ring and a blinking caret while it has the keyboard.
class FieldFocusTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    composer = scene->FindObjectOfType<VideoHandler>();
    ASSERT_NE(composer, nullptr);
    composer->VideoIn();
    Seconds(0.5);
    focus = composer->inptf->Object().GetComponent<FieldFocus>();
    ASSERT_NE(focus, nullptr);
  }
  bool RingOn() const { return focus->ring->ActiveSelf(); }
  bool CaretOn() const { return focus->caret->ActiveSelf(); }
  float CaretX() const { return focus->caret->transform.localPosition.x; }
  VideoHandler* composer = nullptr;
  FieldFocus* focus = nullptr;
};

TEST_F(FieldFocusTest, RingAndCaretShowOnlyWhileTheFieldHasTheKeyboard) {
  EXPECT_FALSE(RingOn());
  EXPECT_FALSE(CaretOn());
  Click("Description");
  ASSERT_TRUE(composer->inptf->IsFocused());
  EXPECT_TRUE(RingOn());
  EXPECT_TRUE(CaretOn()) << "shown at once on focus";
  composer->inptf->EndEdit();
  Frames(1);
  EXPECT_FALSE(RingOn());
  EXPECT_FALSE(CaretOn());
}

TEST_F(FieldFocusTest, TheCaretBlinksAndFollowsTheText) {
  Click("Description");
  float empty = CaretX();
  // The extra 0.05 s puts the check inside a blink phase instead of on its edge; from there each
  // further blinkSeconds flips the caret.
  Seconds(focus->blinkSeconds + 0.05);
  EXPECT_FALSE(CaretOn()) << "off for the second half of a blink";
  Seconds(focus->blinkSeconds);
  EXPECT_TRUE(CaretOn());
  // Back in the off phase, so that only the typing can explain a visible caret.
  Seconds(focus->blinkSeconds);
  ASSERT_FALSE(CaretOn());
  composer->inptf->Insert("hello");
  Frames(1);
  EXPECT_TRUE(CaretOn()) << "typing shows it at once";
  float typed = CaretX();
  EXPECT_GT(typed, empty + 40) << "after the typed text";
  // One letter fewer leaves four, so the caret lands between its empty and its typed place.
  composer->inptf->Backspace();
  Frames(1);
  EXPECT_LT(CaretX(), typed);
  EXPECT_GT(CaretX(), empty);
}

}  // namespace
}  // namespace plk
