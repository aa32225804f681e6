#include "ui/TopHandler.h"

#include "platform/Scene.h"
#include "platform/Text.h"

namespace plk {

namespace {
constexpr float kTallRatio = 2.0f;
constexpr float kTallScale = 0.85f;
constexpr float kTallBottomY = -180;
constexpr float kTallLeftX = -309;
constexpr float kTallRightX = 375.5f;
constexpr float kNormalLeftX = -385;
constexpr float kNormalRightX = 440;

void SetScale(GameObject* object, float scale) {
  if (object) object->transform.localScale = {scale, scale, scale};
}

// Moves a button to x on its own row and lays its tap area exactly over it.
void MoveButton(GameObject* button, GameObject* click, float x) {
  if (!button) return;
  button->transform.localPosition = {x, button->transform.localPosition.y, 0};
  if (click) click->transform.localPosition = button->transform.localPosition;
}
}  // namespace

void TopHandler::Awake() {
  CheckResolution();
}

void TopHandler::Start() {
  SetLanguage();
}

bool TopHandler::IsTall(const Screen& screen) {
  float ratio = screen.width > 0 ? static_cast<float>(screen.height) / static_cast<float>(screen.width) : 0;
  return ratio > kTallRatio;
}

void TopHandler::CheckResolution() {
  float leftX = kNormalLeftX;
  float rightX = kNormalRightX;
  if (IsTall(GetScene().screen)) {
    SetScale(topPanel, kTallScale);
    SetScale(bottomPanel, kTallScale);
    if (bottomPanel)
      bottomPanel->transform.localPosition = {bottomPanel->transform.localPosition.x, kTallBottomY, 0};
    leftX = kTallLeftX;
    rightX = kTallRightX;
  } else {
    SetScale(topPanel, 1);
    SetScale(bottomPanel, 1);
  }
  MoveButton(bECPM, bECPM_click, leftX);
  MoveButton(bRevenue, bRevenue_click, leftX);
  MoveButton(bLeaderboard, bLeaderboard_click, rightX);
}

void TopHandler::SetLanguage() {
  const PlayerPrefs& prefs = GetScene().prefs;
  if (Revenue_text) Revenue_text->text = Localize(Revenue_s, prefs);
  if (Level_text) Level_text->text = Localize(Level_s, prefs);
}

}  // namespace plk
