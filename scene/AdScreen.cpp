/*
 * Builds the objects behind rewarded advertisements and wires them together: a full-screen spot
 * window, a notice line, a manager object and a reward-flow object. The manager is given the spot
 * window and the notice; the extension is given the manager, the three reward handlers and two of
 * the offer buttons. A tap on an offer's button then runs the extension's method for that offer.
 * The parts refer to each other by plain pointers and references, so they have to stay alive
 * together.
 */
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
// The loop below builds its node names from this count, "Shape1" to "Shape4", so a change here
// changes which names are asked for.
constexpr int kShapes = 4;

// The full-screen window a spot plays in.
SpotPlayer& BuildSpotWindow(Ui& base, GameObject& canvasRoot) {
  GameObject& layer = base.Stretched(canvasRoot, "AdScreen");
  Ui ui = base.For("AdScreen", layer);
  layer.AddComponent<Canvas>().sortingOrder = kSpotLayer;
  SpotPlayer& player = layer.AddComponent<SpotPlayer>();
  // Above everything while it plays; Escape closes it as its close control does.
  Modal& modal = layer.AddComponent<Modal>();
  modal.isOpen = [&player] { return player.IsPlaying(); };
  modal.close = [&player] { player.Close(); };
  GameObject& window = ui.Stretched(layer, "Spot");
  // Takes every tap, so nothing under the spot can be pressed while it plays.
  ui.Fill(window, ui.C("ink")).raycastTarget = true;
  // The component sits on the layer and the window is its child, so the window can be switched off
  // without switching off the player.
  player.window = &window;
  window.SetTag(tags::kAdSpot);

  GameObject& animation = ui.Stretched(window, "Animation");
  Image& sky = ui.Fill(animation, ui.C("raised"));
  sky.gradientBottom = ui.C("ink");
  for (int i = 1; i <= kShapes; ++i)
    player.shapes.push_back(&ui.Fill(ui.Node(animation, "Shape" + std::to_string(i))));
  player.animation = &animation;

  GameObject& clip = ui.Stretched(window, "Clip");
  RawImage& raw = clip.AddComponent<RawImage>();
  raw.raycastTarget = false;
  raw.fitHeight = true;
  VideoPlayer& video = clip.AddComponent<VideoPlayer>();
  // Disabled and not playing on awake, so building the screen starts no clip.
  video.enabled = false;
  video.playOnAwake = false;
  player.clipImage = &raw;
  player.clipPlayer = &video;

  // Shades keep the words readable on any clip: from their entry's colour to none.
  GameObject& topShade = ui.Node(window, "TopShade");
  // Anchors from 0 to 1 across, with both heights at 1, pin the shade to the top edge over the
  // full width; the bottom shade does the same at height 0.
  topShade.transform.anchorMin = {0, 1};
  topShade.transform.anchorMax = {1, 1};
  Image& topFill = ui.Fill(topShade);
  topFill.gradientBottom = topFill.color.WithAlpha(0);
  GameObject& bottomShade = ui.Node(window, "BottomShade");
  bottomShade.transform.anchorMin = {0, 0};
  bottomShade.transform.anchorMax = {1, 0};
  Image& bottomFill = ui.Fill(bottomShade);
  // The entry's colour has to be copied to the lower end before the upper end loses its alpha; in
  // the other order both ends would be clear and the shade would vanish.
  bottomFill.gradientBottom = bottomFill.color;
  bottomFill.color = bottomFill.color.WithAlpha(0);

  // The top row keeps clear of the screen's safe area, the card at the foot too.
  const RectF& safe = ui.scene().screen.safeArea;
  // Lowers a node by the safe area's top margin. The shift is made on a copy of the look, so the
  // entry itself keeps its position for later use.
  auto underSafeTop = [&](GameObject& parent, const char* name) -> GameObject& {
    Look look = ui.LookOf(parent, name);
    look.position.y -= safe.y;
    return ui.Node(parent, name, look);
  };
  GameObject& tag = underSafeTop(window, "Label");
  ui.Fill(tag);
  ui.Label(tag, "Text", {.bold = true}).text = ui.Say("ad_label");
  GameObject& countdown = underSafeTop(window, "Countdown");
  ui.Fill(countdown);
  player.countdown_text = &ui.Label(countdown, "Text", {.bold = true});
  player.countdown_text->shrinkToFit = true;
  GameObject& close = underSafeTop(window, "AdClose");
  ui.Fill(close);
  ui.Icon(close, "Icon", "close");
  player.closeButton = &ui.Press(close, [&player] { player.Close(); });

  Look cardLook = ui.LookOf(window, "Card");
  // What remains below the safe area lifts the card: with a height of 2400, a safe area starting
  // at 100 and 2240 high leaves 60, so the card moves up by 60.
  cardLook.position.y += ui.scene().screen.height - safe.y - safe.h;
  GameObject& card = ui.Node(window, "Card", cardLook);
  Image& logo = ui.Icon(card, "Logo", "");
  player.logo = &logo;
  player.sponsor_text =
      &ui.Label(card, "Sponsor", {.bold = true, .align = Text::Align::Start, .shadow = true});
  Text& headline = ui.Label(card, "Headline", {.bold = true, .shadow = true});
  headline.wrap = true;
  headline.maxLines = 2;
  player.headline_text = &headline;
  GameObject& action = ui.Node(card, "CallToAction");
  ui.Fill(action);
  player.callToAction_text = &ui.Label(action, "Text", {.bold = true});
  player.callToAction_text->shrinkToFit = true;

  player.rewardIn_s = ui.content().TextPair("ad_reward_in");
  player.rewardEarned_s = ui.content().TextPair("ad_reward_earned");
  return player;
}
}  // namespace

// Needs the reward windows built first, since their handlers and buttons arrive in `offers`. The
// pointers are copied out and no listener captures `offers` itself, so it may be a temporary.
void BuildAds(Ui& ui, GameObject& canvasRoot, const AdOffers& offers) {
  Scene& scene = ui.scene();
  GameObject& managerObject = scene.CreateObject("AdManager");
  managerObject.SetTag(tags::kAdManager);
  managerObject.AddComponent<AdManager>();
  AdMobManager& manager = managerObject.AddComponent<AdMobManager>();
  manager.rewardedAdIds = ui.content().rewardedAdIds;
  manager.screen = &BuildSpotWindow(ui, canvasRoot);

  GameObject& notice = ui.Stretched(canvasRoot, "AdNotice");
  Ui noticeUi = ui.For("AdNotice", notice);
  notice.AddComponent<Canvas>().sortingOrder = kNoticeLayer;
  GameObject& banner = noticeUi.Node(notice, "Banner");
  noticeUi.Fill(banner);
  Text& text = noticeUi.Label(banner, "Text", {.bold = true});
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
  // An offer without a button gets no listener. The button pointer is captured by value because
  // the variable ends with this statement; the extension is captured by reference and must outlive
  // the listener.
  if (Button* bonus = offers.bonus.button)
    bonus->AddListener([&extension, bonus] { extension.FreeBonus(bonus); });
  if (offers.revenue.button) offers.revenue.button->AddListener([&extension] { extension.MoreRevenue(); });
  if (offers.offline.button)
    offers.offline.button->AddListener([&extension] { extension.OfflineEarnings(); });
}

}  // namespace plk::sceneui
