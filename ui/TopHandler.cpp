/*
 * Fits both bars and the top-bar buttons to the screen's shape in Awake, then fills two captions
 * from the preferences in Start. Objects and labels left null are skipped.
 */
#include "ui/TopHandler.h"

#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
void SetScale(GameObject* object, float scale) {
  if (object) object->transform.localScale = {scale, scale, scale};
}

// Moves a button to x on its own row and lays its tap area exactly over it.
void MoveButton(GameObject* button, GameObject* click, float x) {
  if (!button) return;
  button->transform.localPosition = {x, button->transform.localPosition.y, 0};
  // Local positions are relative to the parent, so this copy lines up only while the button and
  // its tap area share the same parent frame.
  if (click) click->transform.localPosition = button->transform.localPosition;
}
}  // namespace

void TopHandler::Awake() {
  CheckResolution();
}

void TopHandler::Start() {
  SetLanguage();
}

// Values are assigned outright, never accumulated, so calling this again on the same screen gives
// the same layout.
void TopHandler::CheckResolution() {
  const Screen& screen = GetScene().screen;
  SetScale(topPanel, barScale.On(screen));
  SetScale(bottomPanel, barScale.On(screen));
  if (bottomPanel && IsTall(screen))
    bottomPanel->transform.localPosition = {bottomPanel->transform.localPosition.x, tallBottomY, 0};
  MoveButton(bECPM, bECPM_click, leftX.On(screen));
  MoveButton(bRevenue, bRevenue_click, leftX.On(screen));
  MoveButton(bLeaderboard, bLeaderboard_click, rightX.On(screen));
}

void TopHandler::SetLanguage() {
  const PlayerPrefs& prefs = GetScene().prefs;
  if (Revenue_text) Revenue_text->text = Localize(Revenue_s, prefs);
  if (Level_text) Level_text->text = Localize(Level_s, prefs);
}

}  // namespace plk
