#pragma once

#include <array>
#include <memory>

#include "scene/SceneUi.h"

namespace plk {
class Achievements;
class AchievementToast;
class BonusHandler;
class ProgressPages;
class OfflineEarnings;
class RevenueHandler;
class PanelHandler;
class PlayGamesController;
class ProfileEditor;
class SaveScript;
class SettingsHandler;
class ShareButton;
class TextsHandler;
class TopHandler;
class VideoHandler;
class VideoSwipe;
class WebCam;
class tutorial;
}  // namespace plk

// The pages, bars and windows of the game scene, a file each; `BuildGameScene` puts them together.
namespace plk::sceneui {

// What the panels of one feed share: the places across of the view's columns, the heart's colours, the
// rising text. Filled by the first panel built.
struct PanelCommon {
  bool made = false;
  Shaped<float> columnX, viewsX, userX, descriptionX, creditsX;
  std::array<Color, 2> c{};
  Prefab floatingText;
  std::shared_ptr<const Prefab> commentHearts;
};

// One video panel under the feed's column (tag "VideoPrefab"): the clip and the icons and texts over it.
GameObject& BuildVideoPanel(Ui& ui, GameObject& column, PanelCommon& common);
GameObject& BuildPanelView(Ui& ui, GameObject& parent);

// The home page: the feed, the invitation to publish while the channel is empty, the salary line.
struct HomePage {
  Canvas* canvas = nullptr;
  VideoSwipe* feed = nullptr;
};
HomePage BuildHomePage(Ui& ui, GameObject& parent, SaveScript& save, PanelHandler& panels);
// The profile page: the player's name, followers and likes.
Canvas& BuildYouPage(Ui& ui, GameObject& parent, SaveScript& save, TextsHandler& texts, PanelHandler& panels);
// The upgrade rows of the upgrades page, listed in `save.upgrades`; `upgradesDot` is the dot on the
// upgrades button that the rows raise.
void BuildUpgradesPage(Ui& ui, PanelHandler& panels, SaveScript& save, GameObject& upgradesDot);
// The sponsorship deals list of the inbox page with its countdown (tag "Deals"); its dot is the one
// `panels` lowers when the inbox opens.
void BuildDealsPage(Ui& ui, GameObject& inboxPage, PanelHandler& panels);

// The top bar under `top.topPanel`: money, level, the revenue rate with its heat meter, tap and
// per-second power; `top` gets the buttons it moves on tall screens.
void BuildStatusBar(Ui& ui, TopHandler& top, SaveScript& save);
// The bottom bar: the five navigation buttons and the dots of upgrades and deals.
struct NavigationBar {
  Button* you = nullptr;
  GameObject* upgradesDot = nullptr;
};
NavigationBar BuildNavigationBar(Ui& ui, GameObject& bottomPanel, PanelHandler& panels);

// The composer window (tag "Vids") with its category tiles.
VideoHandler& BuildComposer(Ui& ui, GameObject& canvasRoot);
// The new-video page over the current page: publish a stock clip or record one.
Canvas& BuildNewVideoPage(Ui& ui, GameObject& canvasRoot, VideoHandler& composer, WebCam& camera);

// The effects layer: the parent of effect copies, the money and heart bursts.
void BuildEffects(Ui& ui, GameObject& canvasRoot);
// A window's offer for watching an advertisement: the component its reward goes to and its button.
template <typename Handler>
struct AdOffer {
  Handler* handler = nullptr;
  Button* button = nullptr;
};
// The salary window that a withdrawal sometimes opens (tag "Revenue").
AdOffer<RevenueHandler> BuildRevenueWindow(Ui& ui, GameObject& canvasRoot);
// The flying bonus spawner and its window (tag "bonus_UI").
AdOffer<BonusHandler> BuildBonus(Ui& ui, GameObject& canvasRoot);
// The offline earnings component and its window.
AdOffer<OfflineEarnings> BuildOfflineEarnings(Ui& ui, GameObject& canvasRoot);
// The ad manager (tag "AdManager"), the reward flows (tag "AdManagerExtension") bound to the three
// windows' offers, the full-screen spot window above everything and the line that says when no
// advertisement could be had.
struct AdOffers {
  AdOffer<BonusHandler> bonus;
  AdOffer<RevenueHandler> revenue;
  AdOffer<OfflineEarnings> offline;
};
void BuildAds(Ui& ui, GameObject& canvasRoot, const AdOffers& offers);
// The notice that progress could not be saved, shown and hidden by `save`.
void BuildSaveNotice(Ui& ui, GameObject& canvasRoot, SaveScript& save);
// The one line that says why a control cannot act right now (`ShortNotice`).
void BuildShortNotice(Ui& ui, GameObject& canvasRoot);

// The camera screen (tag "webcam"): the live picture and the recording controls; the recorded clip's
// preview goes into the composer's sheet.
WebCam& BuildCameraScreen(Ui& ui, GameObject& canvasRoot, VideoHandler& composer, SaveScript& save);
// The comments window (tag "CommentsHandler") with its header, countdown and the shared list of rows.
void BuildCommentsWindow(Ui& ui, GameObject& canvasRoot);
// A copy of this is one comment row (tag "comment") with its like button.
Prefab CommentRowPrefab(Ui& ui, std::shared_ptr<const Prefab> hearts = nullptr);
// The hearts a liked row bursts into; the panels of a feed share one.
std::shared_ptr<const Prefab> CommentHeartsPrefab(Ui& ui);

// The share sheet and the routine that takes the screenshot for it.
ShareButton& BuildShareSheet(Ui& ui, GameObject& canvasRoot);
// The promotion window with its store links, shown in some runs.
void BuildPromotionWindow(Ui& ui, GameObject& canvasRoot);
// The leaderboard window and the controller that signs in and posts the followers to it.
PlayGamesController& BuildLeaderboardWindow(Ui& ui, GameObject& canvasRoot);

// The effects player and the background music (tag "AudioManager").
void BuildAudioPlayers(Ui& ui);

// The profile editor's overview and field editor (tag "ProfileEditor"), the edit and social buttons of
// the profile page.
ProfileEditor& BuildProfileWindows(Ui& ui, GameObject& canvasRoot, PanelHandler& panels);
// The settings window and the gear on the profile page that opens it.
SettingsHandler& BuildSettingsWindow(Ui& ui, GameObject& canvasRoot, PanelHandler& panels);
// The statistics and achievements pages (opened from the profile page), the import summary and the
// settings' export and import buttons. After the settings window.
ProgressPages& BuildProgressWindows(Ui& ui, GameObject& canvasRoot, PanelHandler& panels, SaveScript& save,
                                    Achievements& achievements);
// The card that tells a reached achievement.
AchievementToast& BuildAchievementToast(Ui& ui, GameObject& canvasRoot);
// The privacy window of the first runs.
void BuildPrivacyWindow(Ui& ui, GameObject& canvasRoot);
// The privacy policy's reader, over the privacy window: its links open it.
void BuildPolicyWindow(Ui& ui, GameObject& canvasRoot);
// The first-run guide: the language window, the pop-ups, and the controls that move it on.
tutorial& BuildTutorial(Ui& ui, GameObject& canvasRoot, VideoHandler& composer);

}  // namespace plk::sceneui
