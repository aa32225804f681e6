/*
 * Each Click method for a full panel records it in `p`, plays its button's animation, sets the
 * camera's background, tints the icons and switches the canvases. The new-video page is the
 * exception: it is laid over the current panel and leaves `p` and the icons alone. Parts the scene
 * has not set are skipped, by the small helpers here or by a check in place.
 */
#include "ui/PanelHandler.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/Animator.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "ui/YouHandler.h"

namespace plk {

namespace {
constexpr int kNavigationButtons = 5;
constexpr int kUpgradeRowHeight = 100;
constexpr std::size_t kHomeBackground = 0;
constexpr std::size_t kPanelBackground = 2;
constexpr std::size_t kSelectedIcon = 0;
constexpr std::size_t kOtherIcon = 1;

void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}

void Hide(Image* dot) {
  if (dot) dot->Object().SetActive(false);
}

void Enable(Canvas* canvas, bool on) {
  if (canvas) canvas->SetEnabled(on);
}

// Short lists and empty entries are passed over, so a scene may fill fewer than the five
// positions.
void Tint(const std::vector<Image*>& images, std::size_t i, Color color) {
  if (i < images.size() && images[i]) images[i]->color = color;
}
}  // namespace

void PanelHandler::Awake() {
  if (!cam) cam = &GetScene().camera;
}

void PanelHandler::Start() {
  // A scene without the tag keeps the image already set.
  if (auto* image = GetScene().ComponentWithTag<Image>(tags::kNotificationUpg)) Notification2 = image;
  const PlayerPrefs& prefs = GetScene().prefs;
  for (const mText& title : titles)
    if (title.text) title.text->text = Localize(title.language_text, prefs);
  // The panels themselves are switched by the first ClickHome at the end of loading.
  ClickIcon(0);
}

void PanelHandler::ClickHome() {
  ShowProfileObjects(false);
  p = panel::home;
  PlayButton(0, "homeClick");
  SetBackgroundFrom(kHomeBackground);
  ClickIcon(0);
  // The last flag also closes the new-video page, here and in the other panels' methods.
  SetCanvases(true, false, false, false, false);
}

void PanelHandler::ClickUpgrades() {
  // The inbox and the profile switch this object off, so it has to come back on here.
  Show(UpgradesAll, true);
  ShowProfileObjects(false);
  p = panel::upgrades;
  PlayButton(1, "upgradesClick");
  SetBackgroundFrom(kPanelBackground);
  ClickIcon(1);
  SetCanvases(false, true, false, false, false);
  Hide(Notification2);
  if (UpgradesContent) {
    UpgradesContent->SetActive(true);
    // Places the list anew on every opening: an UpgradesCount of 3 gives a y of -300.
    UpgradesContent->transform.localPosition = {0, static_cast<float>(-kUpgradeRowHeight * UpgradesCount), 0};
  }
}

void PanelHandler::ClickNewVid() {
  // The page lies over the current panel, which stays current.
  Enable(CameraCanvas, true);
  PlayButton(2, "newVidClick");
}

void PanelHandler::ClickDeals() {
  ShowProfileObjects(false);
  p = panel::inbox;
  PlayButton(3, "dealsClick");
  SetBackgroundFrom(kPanelBackground);
  ClickIcon(3);
  SetCanvases(false, false, true, false, false);
  Hide(Notification);
  Show(UpgradesAll, false);
}

void PanelHandler::ClickInfo() {
  ShowProfileObjects(true);
  // Looked up only now: the captions' object may sit under the profile objects just shown.
  if (auto* you = GetScene().FindObjectOfType<YouHandler>()) you->SetLanguage();
  // Whichever way the page opens (the bar's button or a panel's user name), it shows fresh totals.
  if (auto* save = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager)) save->UpdateFollowsAndLikes();
  p = panel::you;
  PlayButton(4, "infoClick");
  SetBackgroundFrom(kPanelBackground);
  ClickIcon(4);
  SetCanvases(false, false, false, true, false);
  Show(UpgradesAll, false);
}

void PanelHandler::ClickIcon(int n) {
  // Both colours are needed, since the loop reads entries 0 and 1.
  if (iconColor.size() <= kOtherIcon) return;
  // Goes through all positions, so the icon selected before gets its ordinary colour back.
  for (int i = 0; i < kNavigationButtons; ++i) {
    Color color = iconColor[i == n ? kSelectedIcon : kOtherIcon];
    Tint(icons, static_cast<std::size_t>(i), color);
    Tint(circles, static_cast<std::size_t>(i), color);
  }
}

void PanelHandler::SetBackgroundColor(Color c) {
  if (cam) cam->backgroundColor = c;
}

void PanelHandler::ShowProfileObjects(bool show) {
  Show(cYou, show);
  Show(cProfile, show);
}

void PanelHandler::PlayButton(std::size_t button, std::string_view state) {
  if (button < anims.size() && anims[button]) anims[button]->Play(state);
}

void PanelHandler::SetBackgroundFrom(std::size_t colour) {
  if (colour < Colors.size()) SetBackgroundColor(Colors[colour]);
}

// Sets all five canvases on each call, so a switch needs no knowledge of which panel was open
// before.
void PanelHandler::SetCanvases(bool video, bool upgrades, bool inbox, bool you, bool camera) {
  Enable(VideoCanvas, video);
  Enable(UpgradesCanvas, upgrades);
  Enable(InboxCanvas, inbox);
  Enable(YouCanvas, you);
  Enable(CameraCanvas, camera);
}

}  // namespace plk
