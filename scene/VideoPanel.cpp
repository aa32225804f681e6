#include "comments/VideoComments.h"
#include "feed/ClipPlaceholder.h"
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
// Where the columns stand across, on ordinary and on tall screens.
constexpr Shaped<float> kColumnX{450, 380};
constexpr Shaped<float> kViewsX{460, 385};
constexpr Shaped<float> kUserX{-400, -320};
constexpr Shaped<float> kDescriptionX{-167, -95};
constexpr Shaped<float> kCreditsX{-346.3f, -266};

// A control of a view, acting on whichever panel the view shows when it is pressed.
template <typename Act>
std::function<void()> OnShown(PanelView& view, Act act) {
  return [&view, act] {
    if (view.shown) act(*view.shown);
  };
}

// A copy of this is the "+N views" text that rises from the finger.
Prefab FloatingTextPrefab(Ui& ui) {
  return [&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui made(scene, content);
    Text& text = made.Label(parent, "FloatingText", {0, 0}, {520, 80}, 52, true, made.C("white"),
                            Text::Align::Center, true);
    text.Object().AddComponent<FloatingText>();
    return text.Object();
  };
}
}  // namespace

GameObject& BuildVideoPanel(Ui& ui, GameObject& column) {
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
  panel.AddComponent<VideoComments>().comment_prefab = CommentRowPrefab(ui);
  // Where the columns stand across; the panel moves them in for tall screens.
  video.columnX = kColumnX;
  video.viewsX = kViewsX;
  video.userX = kUserX;
  video.descriptionX = kDescriptionX;
  video.creditsX = kCreditsX;
  video.placeholderPhase = index;
  video.c = {ui.C("coral"), ui.C("heartOff")};
  video.heart = {"heart", "heart_outline"};
  video.randomize = kFloatingTextScatter;
  video.link = ui.content().clipCreditsUrl;
  video.storePage = ui.content().storePageUrl;
  video.floatingText = FloatingTextPrefab(ui);
  return panel;
}

GameObject& BuildPanelView(Ui& ui, GameObject& parent) {
  GameObject& panel = ui.Stretched(parent, "View");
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
  GameObject& surface = ui.Node(clip, "Video", {0, 0}, {1080, 1920});
  RawImage& raw = surface.AddComponent<RawImage>();
  raw.raycastTarget = false;
  VideoPlayer& player = surface.AddComponent<VideoPlayer>();
  player.enabled = false;  // the feed switches on the players of the panels in view
  video.videoPlayer = &player;
  video.rawImage = &raw;

  // Shades keep the counters readable on bright clips.
  GameObject& topShade = ui.Node(panel, "TopShade", {0, 0}, {0, 520}, kTop, kTop);
  topShade.transform.anchorMin = {0, 1};
  topShade.transform.anchorMax = {1, 1};
  Image& top = ui.Fill(topShade, ui.C("ink").WithAlpha(0.75f));
  top.gradientBottom = ui.C("ink").WithAlpha(0);
  GameObject& bottomShade = ui.Node(panel, "BottomShade", {0, 0}, {0, 1000}, kBottom, kBottom);
  bottomShade.transform.anchorMin = {0, 0};
  bottomShade.transform.anchorMax = {1, 0};
  Image& bottom = ui.Fill(bottomShade, ui.C("ink").WithAlpha(0));
  bottom.gradientBottom = ui.C("ink").WithAlpha(0.85f);

  Color white = ui.C("white");
  // An icon button of the right-hand column with its counter under it.
  auto iconButton = [&](std::string name, std::string sprite, float x, float y, float size,
                        std::function<void()> call, Text** counter) {
    GameObject& node = ui.Node(panel, std::move(name), {x, y}, {size, size});
    ui.HitArea(node);
    if (call) ui.Press(node, std::move(call));
    Image& icon = ui.Icon(node, "Icon", std::move(sprite), {0, 0}, size * 0.8f, white);
    icon.shadow = true;
    *counter =
        &ui.Label(node, "Count", {0, -size / 2 - 22}, {220, 56}, 40, true, white, Text::Align::Center, true);
    return std::make_pair(&node, &icon);
  };
  // The panel places the columns across for the screen's shape when it takes the view.
  constexpr float columnX = kColumnX.normal;
  auto [like, heartIcon] = iconButton("L", "heart", columnX, 130, 140,
                                      OnShown(video, [](VideoObject& v) { v.ClickFollow(); }), &video.Likes);
  video.L = like;
  video.Heart = heartIcon;
  video.iLike = &like->AddComponent<Animator>();
  video.iLike->AddClip("clickLike", Animator::Clip::Pop);
  GameObject* comment = iconButton("C", "comment", columnX, -80, 130,
                                   OnShown(video, [](VideoObject& v) { v.ClickComments(); }), &video.Comments)
                            .first;
  video.C = comment;
  video.iComment = &comment->AddComponent<Animator>();
  video.iComment->AddClip("clickComment", Animator::Clip::Pop);
  GameObject* share = iconButton("S", "share", columnX, -285, 130,
                                 OnShown(video, [](VideoObject& v) { v.ClickShare(); }), &video.Shares)
                          .first;
  video.S = share;
  video.iShare = &share->AddComponent<Animator>();
  video.iShare->AddClip("clickShare", Animator::Clip::Pop);
  video.V = iconButton("V", "eye", kViewsX.normal, -480, 100, nullptr, &video.Views).first;

  constexpr float userX = kUserX.normal;
  GameObject& userButton = ui.Node(panel, "B", {userX, -470}, {240, 64});
  ui.HitArea(userButton);
  ui.Press(userButton, OnShown(video, [](VideoObject& v) { v.ClickUsername(); }));
  video.B = &userButton;
  Text& user = ui.Label(panel, "U", {userX, -470}, {240, 64}, 42, true, white, Text::Align::Start, true);
  user.Object().transform.pivot = kCenter;
  video.Username = &user;
  video.U = &user.Object();
  Text& description = ui.Label(panel, "D", {kDescriptionX.normal, -570}, {700, 130}, 32, false, white,
                               Text::Align::Start, true);
  description.Object().transform.pivot = kCenter;
  description.wrap = true;
  description.maxLines = 3;
  description.vertical = Text::Align::Start;
  video.Description = &description;
  video.D = &description.Object();
  GameObject& credits = ui.Node(panel, "Cr", {kCreditsX.normal, -660}, {340, 50});
  ui.HitArea(credits);
  ui.Press(credits, OnShown(video, [](VideoObject& v) { v.ClickCredits(); }));
  ui.Icon(credits, "Icon", "link", {-145, 0}, 40, ui.C("sky"));
  ui.Label(credits, "Text", {-115, 0}, {280, 50}, 28, false, ui.C("sky"), Text::Align::Start, true).text =
      ui.Say("credits");
  video.Cr = &credits;
  return panel;
}

}  // namespace sceneui

Prefab VideoPanelPrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    sceneui::Ui ui(scene, content);
    return sceneui::BuildVideoPanel(ui, parent);
  };
}

Prefab PanelViewPrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    sceneui::Ui ui(scene, content);
    return sceneui::BuildPanelView(ui, parent);
  };
}

}  // namespace plk
