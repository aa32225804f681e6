#include "ui/KeyboardControls.h"

#include "ads/AdMobManager.h"
#include "ads/SpotPlayer.h"
#include "create/VideoHandler.h"
#include "feed/PanelView.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/BonusHandler.h"
#include "income/OfflineEarnings.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/Scene.h"
#include "services/LeaderboardWindow.h"
#include "services/ShareSheet.h"
#include "services/SocialHandler.h"
#include "ui/PanelHandler.h"
#include "ui/PolicyReader.h"
#include "ui/PrivacyPolicyUI.h"
#include "ui/ProfileEditor.h"
#include "ui/SettingsHandler.h"
#include "ui/tutorial.h"

namespace plk {

namespace {
bool IsOpen(const Animator* window) {
  return window && window->Object().ActiveInHierarchy() && window->GetBool("isOpened");
}
}  // namespace

void KeyboardControls::Start() {
  panels = GetScene().ComponentWithTag<PanelHandler>(tags::kPanelHandler);
  feed = GetScene().ComponentWithTag<VideoSwipe>(tags::kVideoSwipe);
}

void KeyboardControls::OnKey(std::string_view key) {
  // A spot covers the game: nothing under it answers, and Escape closes it as its close control does.
  if (auto* ads = GetScene().ComponentWithTag<AdMobManager>(tags::kAdManager); ads && ads->IsShowing()) {
    if (key == "Escape" && ads->screen) ads->screen->Close();
    return;
  }
  // The policy's reader is over every window but a spot: Escape closes it, other keys reach nothing.
  if (auto* reader = GetScene().FindObjectOfType<PolicyReader>(); reader && reader->IsOpen()) {
    if (key == "Escape") reader->CloseUI();
    return;
  }
  // The privacy window and the guide's language window wait for their answer; no key goes past them.
  if (AwaitsAnswer()) return;
  if (key == "Up" || key == "PageUp") {
    Swipe(+1);
  } else if (key == "Down" || key == "PageDown") {
    Swipe(-1);
  } else if (key == "WheelUp" || key == "WheelDown") {
    if (GetScene().Time() < _wheelUntil || !FeedInView()) return;
    Swipe(key == "WheelUp" ? +1 : -1);
    if (feed) _wheelUntil = GetScene().Time() + feed->easing;
  } else if (key == "Space") {
    TapVideo();
  } else if (key == "Escape") {
    Escape();
  } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '5') {
    PickPage(key[0] - '0');
  }
}

void KeyboardControls::Swipe(int direction) {
  if (!feed || !FeedInView()) return;
  // A drag over the whole screen height: past any threshold, so it always turns the page it can.
  const float height = static_cast<float>(GetScene().screen.height);
  feed->OnEndDrag(PointerEvent{{0, 0}, {0, direction > 0 ? height : -height}});
}

void KeyboardControls::TapVideo() {
  if (!feed || !FeedInView()) return;
  const float column = feed->panelLocation.y;
  for (VideoObject* video : GetScene().FindObjectsOfType<VideoObject>()) {
    GameObject& panel = video->Object();
    if (panel.transform.localPosition.y + column != 0.f) continue;
    if (video->view && video->view->clip) video->view->clip->Click();
    return;
  }
}

void KeyboardControls::Escape() {
  if (CloseTopWindow()) return;
  if (panels && panels->CameraCanvas && panels->CameraCanvas->enabled)
    panels->CameraCanvas->SetEnabled(false);
}

void KeyboardControls::PickPage(int n) {
  if (!panels || n < 1 || n > static_cast<int>(panels->anims.size())) return;
  // The bar's own button, so whatever else it does on a tap happens too.
  if (auto* button = panels->anims[static_cast<std::size_t>(n - 1)]->Object().GetComponent<Button>())
    if (button->interactable) button->Click();
}

bool KeyboardControls::AwaitsAnswer() const {
  Scene& scene = GetScene();
  if (auto* privacy = scene.FindObjectOfType<PrivacyPolicyUI>(); privacy && privacy->IsOpen()) return true;
  auto* guide = scene.FindObjectOfType<tutorial>();
  GameObject* start = guide ? guide->startTut : nullptr;
  auto* window = start && start->ActiveInHierarchy() ? start->GetComponent<Animator>() : nullptr;
  return window && window->GetFloat("isOpened") > 0.5f;
}

bool KeyboardControls::FeedInView() const {
  if (!panels || panels->p != PanelHandler::panel::home) return false;
  if (panels->CameraCanvas && panels->CameraCanvas->enabled) return false;
  Scene& scene = GetScene();
  if (auto* editor = scene.ComponentWithTag<ProfileEditor>(tags::kProfileEditor);
      editor && (editor->EditorOpen() || editor->OverviewOpen()))
    return false;
  if (auto* settings = scene.FindObjectOfType<SettingsHandler>(); settings && settings->IsOpen())
    return false;
  auto* revenue = scene.ComponentWithTag<RevenueHandler>(tags::kRevenue);
  auto* offline = scene.FindObjectOfType<OfflineEarnings>();
  auto* share = scene.FindObjectOfType<ShareSheet>();
  auto* board = scene.FindObjectOfType<LeaderboardWindow>();
  auto* promo = scene.FindObjectOfType<SocialHandler>();
  return !IsOpen(share ? share->anim : nullptr) && !IsOpen(board ? board->anim : nullptr) &&
         !IsOpen(promo ? promo->anim : nullptr) &&
         !IsOpen(revenue ? revenue->GetComponent<Animator>() : nullptr) &&
         !IsOpen(scene.ComponentWithTag<Animator>(tags::kBonusUi)) &&
         !IsOpen(offline ? offline->OfflineEarningsUI : nullptr);
}

bool KeyboardControls::CloseTopWindow() {
  // Top-most first. A reward window closes the way its outlined button does, paying the plain
  // amount, so leaving by key never loses what it shows.
  Scene& scene = GetScene();
  // The shell's windows: the field editor (without saving), the profile overview, the settings. The
  // privacy window and the guide's language window stay until answered.
  if (auto* editor = scene.ComponentWithTag<ProfileEditor>(tags::kProfileEditor)) {
    if (editor->EditorOpen()) {
      editor->Cancel();
      return true;
    }
    if (editor->OverviewOpen()) {
      editor->EditOut();
      return true;
    }
  }
  if (auto* settings = scene.FindObjectOfType<SettingsHandler>(); settings && settings->IsOpen()) {
    settings->CloseUI();
    return true;
  }
  // The sheets of sharing, the leaderboard and the promotion lie above the reward windows.
  if (auto* board = scene.FindObjectOfType<LeaderboardWindow>(); board && IsOpen(board->anim)) {
    board->CloseUI();
    return true;
  }
  if (auto* promo = scene.FindObjectOfType<SocialHandler>(); promo && IsOpen(promo->anim)) {
    promo->CloseUI();
    return true;
  }
  if (auto* share = scene.FindObjectOfType<ShareSheet>(); share && IsOpen(share->anim)) {
    share->CloseUI();
    return true;
  }
  if (auto* offline = scene.FindObjectOfType<OfflineEarnings>();
      offline && IsOpen(offline->OfflineEarningsUI)) {
    if (offline->GameManager) offline->GameManager->WithdrawMoney(1);
    offline->CloseUI();
    return true;
  }
  if (auto* revenue = scene.ComponentWithTag<RevenueHandler>(tags::kRevenue);
      revenue && IsOpen(revenue->GetComponent<Animator>())) {
    revenue->BackAndTakeWithoutAD();
    return true;
  }
  if (IsOpen(scene.ComponentWithTag<Animator>(tags::kBonusUi))) {
    if (auto* bonus = scene.FindObjectOfType<BonusHandler>()) bonus->WithoutAD();
    return true;
  }
  if (auto* composer = scene.ComponentWithTag<VideoHandler>(tags::kVids);
      composer && IsOpen(composer->anim)) {
    composer->VideoOut();
    return true;
  }
  return false;
}

}  // namespace plk
