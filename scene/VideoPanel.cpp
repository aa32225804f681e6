#include <memory>

#include "comments/VideoComments.h"
#include "feed/ClipPlaceholder.h"
#include "feed/HoldToTap.h"
#include "feed/PanelView.h"
#include "feed/VideoObject.h"
#include "game/Tags.h"
#include "income/FloatingText.h"
#include "platform/core/RawImage.h"
#include "platform/core/RectMask.h"
#include "platform/media/VideoPlayer.h"
#include "scene/Builders.h"
#include "scene/GameScene.h"
#include "ui/tutorial.h"

namespace plk {

namespace sceneui {

namespace {
// Scattering of the "+N views" text around the finger.
constexpr float kFloatingTextScatter = 40;

// Where the entry stands across on ordinary and on tall screens.
Shaped<float> Across(const Shaped<Look>& look) {
  return {look.normal.position.x, look.tall.position.x};
}

// A control of a view, acting on whichever panel the view shows when it is pressed.
template <typename Act>
std::function<void()> OnShown(PanelView& view, Act act) {
  return [&view, act] {
    if (view.shown) act(*view.shown);
  };
}

// A copy of this is the "+N views" text that rises from the finger.
Prefab FloatingTextPrefab(Ui& ui) {
  return ui.Template([&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui made = Ui(scene, content).For("FloatingText", parent);
    Text& text = made.Label(parent, "FloatingText", {.bold = true, .shadow = true});
    text.Object().AddComponent<FloatingText>();
    return text.Object();
  });
}
}  // namespace

GameObject& BuildVideoPanel(Ui& ui, GameObject& column, PanelCommon& common) {
  // Numbered after the newest panel (panels are added at the end; only views and the ends follow or
  // precede them), so the column's other children do not shift the names and a channel of thousands
  // builds in linear time.
  int index = 0;
  const auto& children = column.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->Tag() == tags::kVideoPrefab) {
      if (auto* newest = (*it)->GetComponent<VideoObject>()) index = newest->placeholderPhase + 1;
      break;
    }
  GameObject& panel = ui.Stretched(column, "VideoPanel" + std::to_string(index));
  panel.SetTag(tags::kVideoPrefab);
  VideoObject& video = panel.AddComponent<VideoObject>();
  // What every panel shares is worked out for the first one only.
  if (!common.made) {
    // Where the columns of the view stand across; the panel moves them in for tall screens.
    Ui view = ui.For("View", column);
    common.columnX = Across(view.ShapesAt("L"));
    common.viewsX = Across(view.ShapesAt("V"));
    common.userX = Across(view.ShapesAt("B"));
    common.descriptionX = Across(view.ShapesAt("D"));
    common.creditsX = Across(view.ShapesAt("Cr"));
    common.c = {ui.C("coral"), ui.C("heartOff")};
    common.floatingText = FloatingTextPrefab(ui);
    common.commentHearts = CommentHeartsPrefab(ui);
    common.made = true;
  }
  // Each panel numbers its own comment rows.
  panel.AddComponent<VideoComments>().comment_prefab = CommentRowPrefab(ui, common.commentHearts);
  video.columnX = common.columnX;
  video.viewsX = common.viewsX;
  video.userX = common.userX;
  video.descriptionX = common.descriptionX;
  video.creditsX = common.creditsX;
  video.placeholderPhase = index;
  video.c = common.c;
  video.heart = {"heart", "heart_outline"};
  video.randomize = kFloatingTextScatter;
  video.link = ui.content().clipCreditsUrl;
  video.storePage = ui.content().storePageUrl;
  video.floatingText = common.floatingText;
  return panel;
}

GameObject& BuildPanelView(Ui& base, GameObject& parent) {
  GameObject& panel = base.Stretched(parent, "View");
  Ui ui = base.For("View", panel);
  panel.AddComponent<RectMask>();
  PanelView& video = panel.AddComponent<PanelView>();

  GameObject& clip = ui.Stretched(panel, "Clip");
  Image& clipImage = ui.Fill(clip, ui.C("panel"));
  clipImage.raycastTarget = true;
  ClipPlaceholder& placeholder = clip.AddComponent<ClipPlaceholder>();
  placeholder.target = &clipImage;
  placeholder.palette = ui.content().clipPalette;
  video.placeholder = &placeholder;
  Button& tap = ui.Press(clip, [&video] {
    if (!video.shown) return;
    video.shown->Click();
    video.shown->ClickParticles();
    // Tapping the first video is a lesson of the first-run guide.
    if (auto* guide = video.GetScene().FindObjectOfType<tutorial>()) guide->ClickButton(tutorial::kWithdraw);
  });
  tap.pressFeedback = false;
  video.clip = &tap;
  clip.AddComponent<HoldToTap>().tap = &tap;
  GameObject& surface = ui.Node(clip, "Video");
  RawImage& raw = surface.AddComponent<RawImage>();
  raw.raycastTarget = false;
  VideoPlayer& player = surface.AddComponent<VideoPlayer>();
  player.enabled = false;  // the feed switches on the players of the panels in view
  video.videoPlayer = &player;
  video.rawImage = &raw;

  // Shades keep the counters readable on bright clips: from their entry's colour to none.
  GameObject& topShade = ui.Node(panel, "TopShade");
  topShade.transform.anchorMin = {0, 1};
  topShade.transform.anchorMax = {1, 1};
  Image& top = ui.Fill(topShade);
  top.gradientBottom = top.color.WithAlpha(0);
  GameObject& bottomShade = ui.Node(panel, "BottomShade");
  bottomShade.transform.anchorMin = {0, 0};
  bottomShade.transform.anchorMax = {1, 0};
  Image& bottom = ui.Fill(bottomShade);
  bottom.gradientBottom = bottom.color;
  bottom.color = bottom.color.WithAlpha(0);

  // An icon button of the right-hand column with its counter under it. Built where ordinary screens
  // have it; the panel places the columns across for the screen's shape when it takes the view.
  auto iconButton = [&](std::string name, std::string sprite, std::function<void()> call, Text** counter) {
    GameObject& node = ui.Node(panel, name, ui.ShapesOf(panel, name).normal);
    ui.HitArea(node);
    if (call) ui.Press(node, std::move(call));
    Image& icon = ui.Icon(node, "Icon", std::move(sprite));
    icon.shadow = true;
    *counter = &ui.Label(node, "Count", {.bold = true, .shadow = true});
    return std::make_pair(&node, &icon);
  };
  auto [like, heartIcon] =
      iconButton("L", "heart", OnShown(video, [](VideoObject& v) { v.ClickFollow(); }), &video.Likes);
  video.L = like;
  video.Heart = heartIcon;
  video.iLike = &like->AddComponent<Animator>();
  video.iLike->AddClip("clickLike", Animator::Clip::Pop);
  GameObject* comment =
      iconButton("C", "comment", OnShown(video, [](VideoObject& v) { v.ClickComments(); }), &video.Comments)
          .first;
  video.C = comment;
  video.iComment = &comment->AddComponent<Animator>();
  video.iComment->AddClip("clickComment", Animator::Clip::Pop);
  GameObject* share =
      iconButton("S", "share", OnShown(video, [](VideoObject& v) { v.ClickShare(); }), &video.Shares).first;
  video.S = share;
  video.iShare = &share->AddComponent<Animator>();
  video.iShare->AddClip("clickShare", Animator::Clip::Pop);
  video.V = iconButton("V", "eye", nullptr, &video.Views).first;

  GameObject& userButton = ui.Node(panel, "B", ui.ShapesOf(panel, "B").normal);
  ui.HitArea(userButton);
  ui.Press(userButton, OnShown(video, [](VideoObject& v) { v.ClickUsername(); }));
  video.B = &userButton;
  Text& user = ui.Label(panel, "U", ui.ShapesOf(panel, "U").normal,
                        {.bold = true, .align = Text::Align::Start, .shadow = true});
  video.Username = &user;
  video.U = &user.Object();
  Text& description =
      ui.Label(panel, "D", ui.ShapesOf(panel, "D").normal, {.align = Text::Align::Start, .shadow = true});
  description.wrap = true;
  description.maxLines = 3;
  description.vertical = Text::Align::Start;
  video.Description = &description;
  video.D = &description.Object();
  GameObject& credits = ui.Node(panel, "Cr", ui.ShapesOf(panel, "Cr").normal);
  ui.HitArea(credits);
  ui.Press(credits, OnShown(video, [](VideoObject& v) { v.ClickCredits(); }));
  ui.Icon(credits, "Icon", "link");
  ui.Label(credits, "Text", {.align = Text::Align::Start, .shadow = true}).text = ui.Say("credits");
  video.Cr = &credits;
  return panel;
}

}  // namespace sceneui

Prefab VideoPanelPrefab(Scene& scene, const Content& content) {
  auto common = std::make_shared<sceneui::PanelCommon>();
  return [&scene, &content, common](GameObject& parent) -> GameObject& {
    sceneui::Ui ui(scene, content);
    return sceneui::BuildVideoPanel(ui, parent, *common);
  };
}

Prefab PanelViewPrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    sceneui::Ui ui(scene, content);
    return sceneui::BuildPanelView(ui, parent);
  };
}

}  // namespace plk
