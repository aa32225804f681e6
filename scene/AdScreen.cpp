#include "ads/AdManager.h"
#include "ads/AdMobManager.h"
#include "ads/AdMobManagerExtension.h"
#include "ads/SpotPlayer.h"
#include "game/Tags.h"
#include "platform/core/Canvas.h"
#include "platform/core/RawImage.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"
#include "scene/Builders.h"

namespace plk::sceneui {

namespace {
// Above everything, windows and notices included: a spot covers the whole game while it plays.
constexpr int kSpotLayer = 200;
// The "no advertisement" line, in the style of the save notice, above the reward windows' sheets.
constexpr int kNoticeLayer = 110;
constexpr Vec2 kNoticeSize{960, 130};
constexpr float kNoticeY = 330;
constexpr float kCloseSize = 120;

// The full-screen window a spot plays in.
SpotPlayer& BuildSpotWindow(Ui& ui, GameObject& canvasRoot) {
  GameObject& layer = ui.Stretched(canvasRoot, "AdScreen");
  layer.AddComponent<Canvas>().sortingOrder = kSpotLayer;
  SpotPlayer& player = layer.AddComponent<SpotPlayer>();
  GameObject& window = ui.Stretched(layer, "Spot");
  // Takes every tap, so nothing under the spot can be pressed while it plays.
  ui.Fill(window, ui.C("ink")).raycastTarget = true;
  player.window = &window;
  window.SetTag(tags::kAdSpot);

  GameObject& animation = ui.Stretched(window, "Animation");
  Image& sky = ui.Fill(animation, ui.C("raised"));
  sky.gradientBottom = ui.C("ink");
  const char* colours[] = {"coral", "sky", "gold", "mint"};
  const float sizes[] = {420, 300, 240, 180};
  for (int i = 0; i < 4; ++i) {
    float size = sizes[i];
    Image& disc = ui.Fill(ui.Node(animation, "Shape" + std::to_string(i + 1), {0, 120}, {size, size}),
                          ui.C(colours[i]).WithAlpha(0.55f), size / 2);
    player.shapes.push_back(&disc);
  }
  player.animation = &animation;

  GameObject& clip = ui.Stretched(window, "Clip");
  RawImage& raw = clip.AddComponent<RawImage>();
  raw.raycastTarget = false;
  raw.fitHeight = true;
  VideoPlayer& video = clip.AddComponent<VideoPlayer>();
  video.enabled = false;
  video.playOnAwake = false;
  player.clipImage = &raw;
  player.clipPlayer = &video;

  // Shades keep the words readable on any clip.
  GameObject& topShade = ui.Node(window, "TopShade", {0, 0}, {0, 320}, kTop, kTop);
  topShade.transform.anchorMin = {0, 1};
  topShade.transform.anchorMax = {1, 1};
  ui.Fill(topShade, ui.C("ink").WithAlpha(0.8f)).gradientBottom = ui.C("ink").WithAlpha(0);
  GameObject& bottomShade = ui.Node(window, "BottomShade", {0, 0}, {0, 900}, kBottom, kBottom);
  bottomShade.transform.anchorMin = {0, 0};
  bottomShade.transform.anchorMax = {1, 0};
  ui.Fill(bottomShade, ui.C("ink").WithAlpha(0)).gradientBottom = ui.C("ink").WithAlpha(0.92f);

  float top = -(ui.scene().screen.safeArea.y + 110);
  GameObject& tag = ui.Node(window, "Label", {-400, top}, {170, 70}, kCenter, kTop);
  ui.Fill(tag, ui.C("gold"), 35);
  ui.Label(tag, "Text", {0, 0}, {150, 60}, 32, true, ui.C("ink")).text = ui.Say("ad_label");
  GameObject& countdown = ui.Node(window, "Countdown", {40, top}, {560, 80}, kCenter, kTop);
  ui.Fill(countdown, ui.C("raised").WithAlpha(0.9f), 40);
  player.countdown_text = &ui.Label(countdown, "Text", {0, 0}, {530, 70}, 34, true, ui.C("white"));
  player.countdown_text->shrinkToFit = true;
  GameObject& close = ui.Node(window, "AdClose", {440, top}, {kCloseSize, kCloseSize}, kCenter, kTop);
  ui.Fill(close, ui.C("raised").WithAlpha(0.9f), kCloseSize / 2);
  ui.Icon(close, "Icon", "close", {0, 0}, 60, ui.C("white"));
  player.closeButton = &ui.Press(close, [&player] { player.Close(); });

  float bottom = ui.scene().screen.height - ui.scene().screen.safeArea.y - ui.scene().screen.safeArea.h;
  GameObject& card = ui.Node(window, "Card", {0, bottom + 120}, {980, 560}, kBottom, kBottom);
  Image& logo = ui.Icon(card, "Logo", "", {-380, 170}, 150, ui.C("white"));
  player.logo = &logo;
  player.sponsor_text =
      &ui.Label(card, "Sponsor", {-280, 170}, {700, 60}, 36, true, ui.C("gold"), Text::Align::Start, true);
  Text& headline =
      ui.Label(card, "Headline", {0, 10}, {960, 200}, 64, true, ui.C("white"), Text::Align::Center, true);
  headline.wrap = true;
  headline.maxLines = 2;
  player.headline_text = &headline;
  GameObject& action = ui.Node(card, "CallToAction", {0, -170}, {720, 130});
  ui.Fill(action, ui.C("coral"), 65);
  player.callToAction_text = &ui.Label(action, "Text", {0, 0}, {680, 110}, 44, true, ui.C("white"));
  player.callToAction_text->shrinkToFit = true;

  player.rewardIn_s = ui.content().TextPair("ad_reward_in");
  player.rewardEarned_s = ui.content().TextPair("ad_reward_earned");
  return player;
}
}  // namespace

void BuildAds(Ui& ui, GameObject& canvasRoot, const AdOffers& offers) {
  Scene& scene = ui.scene();
  GameObject& managerObject = scene.CreateObject("AdManager");
  managerObject.SetTag(tags::kAdManager);
  managerObject.AddComponent<AdManager>();
  AdMobManager& manager = managerObject.AddComponent<AdMobManager>();
  manager.rewardedAdIds = ui.content().rewardedAdIds;
  manager.screen = &BuildSpotWindow(ui, canvasRoot);

  GameObject& notice = ui.Stretched(canvasRoot, "AdNotice");
  notice.AddComponent<Canvas>().sortingOrder = kNoticeLayer;
  GameObject& banner = ui.Node(notice, "Banner", {0, kNoticeY}, kNoticeSize);
  ui.Fill(banner, ui.C("ink"), 24);
  Text& text =
      ui.Label(banner, "Text", {0, 0}, {kNoticeSize.x - 60, kNoticeSize.y - 20}, 36, true, ui.C("white"));
  text.wrap = true;
  text.maxLines = 2;
  text.shrinkToFit = true;
  manager.unavailableNotice = &notice;
  manager.unavailable_text = &text;
  manager.unavailable_s = ui.content().TextPair("ad_unavailable");

  GameObject& flows = scene.CreateObject("AdManagerExtension");
  flows.SetTag(tags::kAdManagerExtension);
  AdMobManagerExtension& extension = flows.AddComponent<AdMobManagerExtension>();
  extension.adMobManager = &manager;
  extension.bonusHandler = offers.bonus.handler;
  extension.revenueHandler = offers.revenue.handler;
  extension.offlineEarnings = offers.offline.handler;
  extension.moreRevenueBtn = offers.revenue.button;
  extension.offlineBtn = offers.offline.button;
  if (Button* bonus = offers.bonus.button)
    bonus->AddListener([&extension, bonus] { extension.FreeBonus(bonus); });
  if (offers.revenue.button) offers.revenue.button->AddListener([&extension] { extension.MoreRevenue(); });
  if (offers.offline.button)
    offers.offline.button->AddListener([&extension] { extension.OfflineEarnings(); });
}

}  // namespace plk::sceneui
