#include "ui/tutorial.h"

#include <string>

#include "create/VideoHandler.h"
#include "game/Video.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
void SetOpened(GameObject* g, float value) {
  if (!g) return;
  if (auto* animator = g->GetComponent<Animator>()) animator->SetFloat("isOpened", value);
}
}  // namespace

void tutorial::Start() {
  if (GetScene().prefs.GetInt("didTutorial", 0) == 1) GetScene().Destroy(Object());
}

void tutorial::Update() {
  PlayerPrefs& prefs = GetScene().prefs;
  if (prefs.GetInt("didTutorial", 0) != 0 || prefs.GetInt("PrivacyPolicy", 0) != 1) {
    SetOpened(startTut, 0);
  } else if (!isOpened) {
    isOpened = true;
    if (startTut) startTut->SetActive(true);
    SetOpened(startTut, 1);
  }
  if (popUpIndex == 0 && prefs.GetInt("pickedLanguage", 0) == 1) {
    ClickButton(kFeed);
    if (startTut) startTut->SetActive(false);
  }
  if (popUpIndex == kCategory) {
    if (!vh || vh->choosed_type == Video::kNoCategory) return;
    ClickButton(kPublish);
  }
  if (popUpIndex == kSettings && !was11) {
    was11 = true;
    StartTimer(kReady);
  } else if (popUpIndex == kTapFast && !was10) {
    was10 = true;
    StartTimer(kSettings);
  } else if (popUpIndex == kWithdraw && !was9) {
    was9 = true;
    StartTimer(kTapFast);
  }
}

void tutorial::StartTimer(int step) {
  Invoke("ClickButton" + std::to_string(step), kTimedStepSeconds, [this, step] { ClickButton(step); });
}

void tutorial::ClickButton(int whenPopUp) {
  PlayerPrefs& prefs = GetScene().prefs;
  if (static_cast<int>(pops.size()) < whenPopUp) prefs.SetInt("didTutorial", 1);
  if (popUpIndex == whenPopUp - 1) ++popUpIndex;
  for (std::size_t j = 0; j < pops.size(); ++j) {
    popUp& pop = pops[j];
    if (!pop.PopUpObject) continue;
    if (static_cast<int>(j) == popUpIndex - 1) {
      pop.PopUpObject->SetActive(true);
      if (pop.PopUpText) pop.PopUpText->text = Localize(pop.PopUpS, prefs);
      SetOpened(pop.PopUpObject, 1);
    } else {
      SetOpened(pop.PopUpObject, 0);
      GameObject* object = pop.PopUpObject;
      Invoke("TurnOff", kHideAfterCloseSeconds, [this, object] { HideIfClosed(object); });
    }
  }
}

void tutorial::HideIfClosed(GameObject* object) {
  // A pop-up shown again within the half second stays.
  auto* animator = object->GetComponent<Animator>();
  if (!animator || animator->GetFloat("isOpened") < 0.5f) object->SetActive(false);
}

void tutorial::SetLanguage(int language) {
  Scene& scene = GetScene();
  scene.prefs.SetInt("language", language);
  scene.prefs.SetInt("pickedLanguage", 1);
  scene.RequestReload();
}

void tutorial::TurnOff(GameObject& g) {
  SetOpened(&g, 0);
}

}  // namespace plk
