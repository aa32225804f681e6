#include "scene/GameScene.h"

#include "create/VideoHandler.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/Animator.h"
#include "scene/Builders.h"
#include "services/InternetConnection.h"
#include "services/NotificationManager.h"
#include "services/PlayGamesController.h"
#include "ui/KeyboardControls.h"
#include "ui/PanelHandler.h"
#include "ui/ProfileEditor.h"
#include "ui/TextsHandler.h"
#include "ui/TopHandler.h"

namespace plk {

using namespace sceneui;

void BuildGameScene(Scene& scene, const Content& content) {
  Ui ui(scene, content);
  BuildAudioPlayers(ui);

  GameObject& manager = scene.CreateObject("GameManager");
  manager.SetTag(tags::kGameManager);
  SaveScript& save = manager.AddComponent<SaveScript>();
  TextsHandler& texts = manager.AddComponent<TextsHandler>();
  manager.AddComponent<NotificationManager>().notifications = content.reminders;
  // The connectivity probe is ready for a caller; nothing runs it.
  scene.CreateObject("InternetConnection").AddComponent<InternetConnection>().probeUrl = content.probeUrl;

  GameObject& shell = scene.CreateObject("PanelHandler");
  shell.SetTag(tags::kPanelHandler);
  PanelHandler& panels = shell.AddComponent<PanelHandler>();
  panels.Colors = {ui.C("ink"), ui.C("ink"), ui.C("panel")};

  // The four pages, one shown at a time.
  GameObject& canvas = ui.Stretched(scene.Root(), "Canvas");
  GameObject& game = ui.Stretched(canvas, "Game");
  panels.GameCanvas = &game.AddComponent<Canvas>();
  HomePage home = BuildHomePage(ui, game, save, panels);
  panels.VideoCanvas = home.canvas;
  panels.UpgradesCanvas = &Page(ui, game, "UpgradesPage", "page_upgrades");
  panels.InboxCanvas = &Page(ui, game, "InboxPage", "page_inbox");
  panels.YouCanvas = &BuildYouPage(ui, game, save, texts, panels);
  for (Canvas* page : {panels.UpgradesCanvas, panels.InboxCanvas, panels.YouCanvas}) page->enabled = false;

  // The bars over them, then what the pages' lists need of the bars.
  GameObject& hud = ui.Stretched(canvas, "Hud");
  hud.AddComponent<Canvas>().sortingOrder = kHudLayer;
  TopHandler& top = hud.AddComponent<TopHandler>();
  top.topPanel = &ui.Stretched(hud, "TopPanel");
  top.bottomPanel = &ui.Stretched(hud, "BottomPanel");
  BuildStatusBar(ui, top, save);
  NavigationBar navigation = BuildNavigationBar(ui, *top.bottomPanel, panels);
  BuildUpgradesPage(ui, panels, save, *navigation.upgradesDot);
  BuildDealsPage(ui, panels.InboxCanvas->Object(), panels);

  // The new-video page and the windows, above everything.
  VideoHandler& composer = BuildComposer(ui, canvas);
  WebCam& camera = BuildCameraScreen(ui, canvas, composer, save);
  panels.CameraCanvas = &BuildNewVideoPage(ui, canvas, composer, camera);
  panels.CameraCanvas->enabled = false;
  BuildEffects(ui, canvas);
  AdOffers offers;
  offers.bonus = BuildBonus(ui, canvas);
  offers.revenue = BuildRevenueWindow(ui, canvas);
  offers.offline = BuildOfflineEarnings(ui, canvas);
  BuildCommentsWindow(ui, canvas);
  ProfileEditor& editor = BuildProfileWindows(ui, canvas, panels);
  BuildSettingsWindow(ui, canvas, panels);
  BuildTutorial(ui, canvas, composer);
  BuildPrivacyWindow(ui, canvas);
  BuildSaveNotice(ui, canvas, save);
  BuildShareSheet(ui, canvas);
  BuildPromotionWindow(ui, canvas);
  PlayGamesController& games = BuildLeaderboardWindow(ui, canvas);
  // The level badge of the top bar opens the leaderboard.
  ui.HitArea(*top.bLeaderboard_click);
  ui.Press(*top.bLeaderboard_click, [&games] { games.ShowLeaderboardUI(); });
  BuildShortNotice(ui, canvas);
  BuildAds(ui, canvas, offers);

  // The profile editor ends loading on the home page.
  save.afterLoad = [&editor, feed = home.feed] {
    feed->AfterLoad();
    editor.AfterLoad();
  };
  // Publishing leaves the new-video page for the feed, where the new video is now on top.
  composer.PublishButton->AddListener([&panels, &composer] {
    if (!composer.anim->GetBool("isOpened")) panels.ClickHome();
  });
  // The keyboard and the wheel, for players at a desktop.
  shell.AddComponent<KeyboardControls>();
}

}  // namespace plk
