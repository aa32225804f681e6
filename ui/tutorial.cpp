/*
 * Drives the guide from one counter, popUpIndex, which ClickButton advances by at most one per
 * call. Update opens the start window, moves on when the current step's condition holds, places
 * the ring and arrow, and starts the timers. The preferences outlive a reload: pickedLanguage lets
 * the first step begin, and didTutorial makes Start destroy the guide.
 */
#include "ui/tutorial.h"

#include <string>

#include "create/VideoHandler.h"
#include "game/Video.h"
#include "platform/core/Animator.h"
#include "platform/core/DrawList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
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
  // Any step whose condition holds moves on, however long ago that became true.
  if (popUpIndex >= 1 && static_cast<std::size_t>(popUpIndex) <= stepDone.size()) {
    // Step 3 asks stepDone[2] and, when that holds, calls ClickButton(4). This check advances one
    // step per frame at most.
    const auto& done = stepDone[static_cast<std::size_t>(popUpIndex - 1)];
    if (done && done()) ClickButton(popUpIndex + 1);
  }
  if (popUpIndex == kCategory && vh && vh->choosed_type != Video::kNoCategory) ClickButton(kPublish);
  GameObject* control = PointAtControl();
  // A window opened over the guide (an offer, the settings) hides it until it closes, unless the step
  // is about a control in that window.
  Object().visual.alpha = windowAbove && windowAbove(control) ? 0.f : 1.f;
  if (!timedSteps || popUpIndex == kCategory) return;
  if (popUpIndex == kSettings && !was11) {
    // The flag keeps later frames of the same step from starting the timer again.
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

GameObject* tutorial::PointAtControl() {
  if (popUpIndex < 1 || static_cast<std::size_t>(popUpIndex) > pops.size()) return nullptr;
  const auto index = static_cast<std::size_t>(popUpIndex - 1);
  if (index >= pointsAt.size() || !pointsAt[index]) return nullptr;
  GameObject* control = pointsAt[index]();
  popUp& pop = pops[index];
  Scene& scene = GetScene();
  // A control that is inactive, or has an inactive parent, counts as not shown, so its ring and
  // arrow are switched off as well.
  const bool shown = control && control->ActiveInHierarchy();
  for (GameObject* part : {pop.ring, pop.arrow})
    if (part && part->ActiveSelf() != shown) part->SetActive(shown);
  if (!shown) return nullptr;
  const RectF rect = ScreenRectOf(scene, *control);
  const Vec2 centre = rect.Center();
  if (pop.ring) {
    pop.ring->transform.anchorMin = pop.ring->transform.anchorMax = {0.5f, 0.5f};
    pop.ring->transform.pivot = {0.5f, 0.5f};
    pop.ring->transform.sizeDelta = {rect.w + kRingMargin, rect.h + kRingMargin};
    pop.ring->SetWorldPosition(scene.camera.ScreenToWorldPoint({centre.x, centre.y, 0}));
  }
  if (pop.arrow) {
    // On the side towards the middle of the screen, pointing at the control.
    const bool above = centre.y > scene.screen.height / 2.f;
    // Screen y grows downwards, so a control in the lower half gets its arrow above it, pointing
    // down. For a control 60 high the distance between centres is 30 + 12 + 50 = 92.
    const float gap = rect.h / 2 + kRingMargin / 2 + kArrowGap;
    pop.arrow->transform.anchorMin = pop.arrow->transform.anchorMax = {0.5f, 0.5f};
    pop.arrow->SetWorldPosition(
        scene.camera.ScreenToWorldPoint({centre.x, centre.y + (above ? -gap : gap), 0}));
    if (auto* picture = pop.arrow->GetComponent<Image>()) picture->sprite = above ? "arrow_down" : "arrow_up";
  }
  return control;
}

// If the player has already reached the step when the timer fires, ClickButton finds no match and
// does not advance.
void tutorial::StartTimer(int step) {
  Invoke("ClickButton" + std::to_string(step), kTimedStepSeconds, [this, step] { ClickButton(step); });
}

void tutorial::ClickButton(int whenPopUp) {
  PlayerPrefs& prefs = GetScene().prefs;
  // With 12 pop-ups, ClickButton(13) stores the end of the guide; coming from step 12, no pop-up
  // then matches and all of them close.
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
      // Deactivation waits so that the closing animation can play, and HideIfClosed checks the
      // state again at that time.
      Invoke("TurnOff", kHideAfterCloseSeconds, [this, object] { HideIfClosed(object); });
    }
  }
}

void tutorial::HideIfClosed(GameObject* object) {
  // A pop-up shown again within the half second stays.
  auto* animator = object->GetComponent<Animator>();
  // SetOpened writes 0 or 1, so 0.5 separates closed from open. An object without an Animator has
  // no such state and is always hidden.
  if (!animator || animator->GetFloat("isOpened") < 0.5f) object->SetActive(false);
}

void tutorial::SetLanguage(int language) {
  Scene& scene = GetScene();
  // Both preferences are written before the reload is requested, since Update needs pickedLanguage
  // to begin kFeed.
  scene.prefs.SetInt("language", language);
  scene.prefs.SetInt("pickedLanguage", 1);
  scene.RequestReload();
}

void tutorial::TurnOff(GameObject& g) {
  SetOpened(&g, 0);
}

}  // namespace plk
