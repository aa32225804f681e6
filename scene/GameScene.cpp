#include "scene/GameScene.h"

#include "ads/AdMobManagerExtension.h"
#include "audio/SoundsManager.h"
#include "comments/CommentsHandler.h"
#include "create/VideoHandler.h"
#include "create/WebCam.h"
#include "feed/PlayVideo.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/Achievements.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/RevenueHandler.h"
#include "platform/core/Animator.h"
#include "scene/Builders.h"
#include "services/InternetConnection.h"
#include "services/LeaderboardWindow.h"
#include "services/NotificationManager.h"
#include "services/PlayGamesController.h"
#include "shop/Upgrade.h"
#include "ui/AchievementToast.h"
#include "ui/KeyboardControls.h"
#include "ui/PanelHandler.h"
#include "ui/ProfileEditor.h"
#include "ui/ProgressPages.h"
#include "ui/ShortNotice.h"
#include "ui/TextsHandler.h"
#include "ui/TopHandler.h"
#include "ui/tutorial.h"

namespace plk {

using namespace sceneui;

namespace {
// What the game's folders tell or ask of the folders above them: each includes only what lies below it,
// so what goes upwards is connected here. A partner found by its tag is looked up when the news comes:
// one that is not active then hears nothing.
void ConnectNews(Scene& scene, SaveScript& save, PanelHandler& panels, VideoSwipe& feed,
                 VideoHandler& composer, WebCam& camera) {
  save.soundManager = scene.ComponentWithTag<SoundsManager>(tags::kAudioManager);
  save.onLevelUp = [&save] {
    if (save.soundManager) save.soundManager->Play("level_up");
  };
  save.onVideoCreated = [&scene] {
    if (auto* column = scene.ComponentWithTag<VideoSwipe>(tags::kVideoSwipe)) column->OnVideoCreate();
  };
  save.onLuckyWithdrawal = [&scene](float amount) {
    if (auto* revenue = scene.ComponentWithTag<RevenueHandler>(tags::kRevenue)) revenue->UpdateUI(amount);
  };
  save.onQuit = [&scene] {
    if (auto* reminders = scene.ComponentWithTag<NotificationManager>(tags::kGameManager))
      reminders->SendNotification();
  };
  save.forEachPanelVideo = [&scene](const std::function<void(Video&)>& visit) {
    scene.ForEachObjectOfType<VideoObject>([&visit](const VideoObject& panel) {
      if (panel.v) visit(*panel.v.Get());
    });
  };
  save.checkAfford = [](Upgrade& row) { row.CheckAfford(); };

  auto* flows = scene.ComponentWithTag<AdMobManagerExtension>(tags::kAdManagerExtension);
  for (Upgrade* row : save.upgrades) {
    row->panelHandler = &panels;
    row->am = flows;
    row->anotherPageShown = [row] {
      return row->panelHandler && row->panelHandler->p != PanelHandler::panel::upgrades;
    };
    row->adUnderWay = [row] { return row->am && row->am->Awaits(row->b[0]); };
    row->offerForAd = [row] {
      if (row->am) row->am->FreeUpgrade(row->b[0], row);
    };
  }

  feed.openComments = ShowCommentsOf;
  feed.openProfile = [&scene] {
    if (auto* shell = scene.ComponentWithTag<PanelHandler>(tags::kPanelHandler)) shell->ClickInfo();
  };

  composer.panels = &panels;
  // The first-run guide hears of the composer while it is there (it goes once done).
  composer.onDescribed = [&scene] {
    auto* guide = scene.FindObjectOfType<tutorial>();
    if (guide) guide->ClickButton(tutorial::kCategory);
    return guide != nullptr;
  };
  composer.onCategoryChosen = [&scene] {
    if (auto* guide = scene.FindObjectOfType<tutorial>(); guide && guide->popUpIndex == tutorial::kCategory)
      guide->ClickButton(tutorial::kPublish);
  };
  camera.previewClip = [&camera](const std::string& path) {
    if (auto* player = camera.GetComponent<PlayVideo>()) player->StartCoroutine(player->PlayVid(path));
  };

  // Reached milestones: checked whenever the counters move, told on the card, named on the player's
  // leaderboard row.
  auto* achievements = scene.ComponentWithTag<Achievements>(tags::kGameManager);
  auto* toast = scene.FindObjectOfType<AchievementToast>();
  auto* progress = scene.FindObjectOfType<ProgressPages>();
  if (!achievements || !toast || !progress) return;
  save.onStatistics = [achievements] { achievements->Check(); };
  toast->sounds = save.soundManager;
  achievements->onUnlocked = [toast, progress](std::size_t goal) {
    toast->Show(Achievements::Goals()[goal].icon, progress->say("achievement_unlocked"),
                progress->say(std::string("achievement_") + Achievements::Goals()[goal].id));
  };
  achievements->onUnlockedAtStart = [toast, progress](std::size_t count) {
    std::string title = progress->say("achievements_found");
    if (auto at = title.find("{n}"); at != std::string::npos) title.replace(at, 3, std::to_string(count));
    toast->Show("trophy", progress->say("achievement_unlocked"), title);
  };
  if (auto* board = scene.FindObjectOfType<LeaderboardWindow>())
    board->ownDetail = [&save, achievements, progress] {
      std::string text = progress->say("leaderboard_own_detail");
      if (auto at = text.find("{level}"); at != std::string::npos)
        text.replace(at, 7, std::to_string(save.level));
      if (auto at = text.find("{n}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(achievements->UnlockedCount()));
      return text;
    };
}
}  // namespace

void BuildGameScene(Scene& scene, const Content& content) {
  Ui ui(scene, content);
  BuildAudioPlayers(ui);

  GameObject& manager = scene.CreateObject("GameManager");
  manager.SetTag(tags::kGameManager);
  SaveScript& save = manager.AddComponent<SaveScript>();
  TextsHandler& texts = manager.AddComponent<TextsHandler>();
  Achievements& achievements = manager.AddComponent<Achievements>();
  achievements.GameManager = &save;
  achievements.categories = static_cast<int>(content.categories.size());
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
  BuildPolicyWindow(ui, canvas);
  BuildSaveNotice(ui, canvas, save);
  BuildShareSheet(ui, canvas);
  BuildPromotionWindow(ui, canvas);
  PlayGamesController& games = BuildLeaderboardWindow(ui, canvas);
  // The level badge of the top bar opens the leaderboard.
  ui.HitArea(*top.bLeaderboard_click);
  ui.Press(*top.bLeaderboard_click, [&games] { games.ShowLeaderboardUI(); });
  BuildShortNotice(ui, canvas);
  BuildAds(ui, canvas, offers);
  BuildProgressWindows(ui, canvas, panels, save, achievements);
  BuildAchievementToast(ui, canvas);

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
  ConnectNews(scene, save, panels, *home.feed, composer, camera);
  // A level-up says what it unlocked: the categories and upgrade rows of the new level.
  save.onLevelUp = [&scene, &save, &composer, sound = std::move(save.onLevelUp),
                    title = content.TextPair("level_up"), unlocked = content.TextPair("level_unlocked")] {
    if (sound) sound();
    std::string names;
    auto add = [&names](const std::string& name) { names += (names.empty() ? "" : ", ") + name; };
    for (const VideoToChoose& category : composer.vids)
      if (category.requiredLevel == save.level) add(Localize(category.name, scene.prefs));
    for (const Upgrade* row : save.upgrades)
      if (row && row->requiredLevel == save.level) add(Localize(row->upgradeName, scene.prefs));
    std::string line = Localize(title, scene.prefs);
    if (auto at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(save.level));
    if (!names.empty()) line += Localize(unlocked, scene.prefs) + names;
    ShowNotice(scene, line);
  };
}

}  // namespace plk
