#include "scene/GameScene.h"

#include "feed/ClipPlaceholder.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "income/FloatingText.h"
#include "income/RevenueHandler.h"
#include "income/eCPM.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/ParticleSystem.h"
#include "platform/RectMask.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "scene/Content.h"

namespace plk {

namespace {

constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kLeft{0, 0.5f};
constexpr Vec2 kRight{1, 0.5f};

// Drawing layers, bottom to top.
constexpr int kFeedLayer = 0;
constexpr int kHudLayer = 2;
constexpr int kEffectsLayer = 5;
constexpr int kWindowLayer = 10;

// Scattering of the "+N views" text around the finger.
constexpr float kFloatingTextScatter = 40;

// Small vocabulary for laying out interface elements.
class Ui {
 public:
  Ui(Scene& scene, const Content& content) : _scene(scene), _content(content) {}

  GameObject& Node(GameObject& parent, std::string name, Vec2 position, Vec2 size, Vec2 pivot = kCenter,
                   Vec2 anchor = kCenter) {
    GameObject& o = _scene.CreateObject(std::move(name), &parent);
    o.transform.anchorMin = o.transform.anchorMax = anchor;
    o.transform.pivot = pivot;
    o.transform.localPosition = {position.x, position.y, 0};
    o.transform.sizeDelta = size;
    return o;
  }
  GameObject& Stretched(GameObject& parent, std::string name) {
    GameObject& o = _scene.CreateObject(std::move(name), &parent);
    o.transform.Stretch();
    return o;
  }
  Image& Fill(GameObject& o, Color color, float radius = 0) {
    Image& image = o.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.raycastTarget = false;
    return image;
  }
  Image& Icon(GameObject& parent, std::string name, std::string sprite, Vec2 position, float size,
              Color color) {
    Image& image = Fill(Node(parent, std::move(name), position, {size, size}), color);
    image.sprite = std::move(sprite);
    image.preserveAspect = true;
    return image;
  }
  Text& Label(GameObject& parent, std::string name, Vec2 position, Vec2 size, float fontSize, bool bold,
              Color color, Text::Align align = Text::Align::Center, bool shadow = false) {
    Vec2 pivot = align == Text::Align::Start ? kLeft : align == Text::Align::End ? kRight : kCenter;
    Text& text = Node(parent, std::move(name), position, size, pivot).AddComponent<Text>();
    text.fontSize = fontSize;
    text.bold = bold;
    text.color = color;
    text.horizontal = align;
    text.shadow = shadow;
    return text;
  }
  Button& Press(GameObject& o, std::function<void()> onClick) {
    if (auto* image = o.GetComponent<Image>()) image->raycastTarget = true;
    Button& button = o.AddComponent<Button>();
    button.AddListener(std::move(onClick));
    return button;
  }
  // An invisible area that takes taps.
  Image& HitArea(GameObject& o) {
    Image& area = Fill(o, Color{0, 0, 0, 0});
    area.raycastTarget = true;
    return area;
  }
  std::string Say(std::string_view key) const { return Localize(_content.TextPair(key), _scene.prefs); }
  Color C(std::string_view key) const { return _content.Colour(key); }
  const Content& content() const { return _content; }

 private:
  Scene& _scene;
  const Content& _content;
};

ParticleSystem& Effect(GameObject& o) {
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  return ps;
}

// The panel template of one video: the clip area and the icons and texts over it.
GameObject& BuildVideoPanel(Scene& scene, Ui& ui, GameObject& parent) {
  int index = static_cast<int>(parent.Children().size());
  GameObject& panel = ui.Stretched(parent, "VideoPanel" + std::to_string(index));
  panel.SetTag("VideoPrefab");
  panel.AddComponent<RectMask>();
  VideoObject& video = panel.AddComponent<VideoObject>();

  GameObject& clip = ui.Stretched(panel, "Clip");
  Image& clipImage = ui.Fill(clip, ui.C("panel"));
  clipImage.raycastTarget = true;
  ClipPlaceholder& placeholder = clip.AddComponent<ClipPlaceholder>();
  placeholder.target = &clipImage;
  placeholder.palette = ui.content().clipPalette;
  placeholder.phase = index;
  ui.Press(clip, [&video] {
      video.Click();
      video.ClickParticles();
    }).pressFeedback = false;

  // Shades keep the counters readable on bright clips.
  GameObject& topShade = ui.Node(panel, "TopShade", {0, 0}, {1080, 520}, kTop, kTop);
  topShade.transform.anchorMin = {0, 1};
  topShade.transform.anchorMax = {1, 1};
  topShade.transform.sizeDelta = {0, 520};
  Image& top = ui.Fill(topShade, ui.C("ink").WithAlpha(0.75f));
  top.gradientBottom = ui.C("ink").WithAlpha(0);
  GameObject& bottomShade = ui.Node(panel, "BottomShade", {0, 0}, {1080, 1000}, kBottom, kBottom);
  bottomShade.transform.anchorMin = {0, 0};
  bottomShade.transform.anchorMax = {1, 0};
  bottomShade.transform.sizeDelta = {0, 1000};
  Image& bottom = ui.Fill(bottomShade, ui.C("ink").WithAlpha(0));
  bottom.gradientBottom = ui.C("ink").WithAlpha(0.85f);

  Color white = ui.C("white");
  auto counter = [&](std::string name, Vec2 at) {
    return &ui.Label(panel, std::move(name), at, {220, 56}, 40, true, white, Text::Align::Center, true);
  };
  auto iconButton = [&](std::string name, std::string sprite, Vec2 at, float size,
                        std::function<void()> call) {
    GameObject& node = ui.Node(panel, std::move(name), at, {size, size});
    ui.HitArea(node);
    ui.Press(node, std::move(call));
    Image& icon = ui.Icon(node, "Icon", std::move(sprite), {0, 0}, size * 0.8f, white);
    Animator& animator = node.AddComponent<Animator>();
    return std::make_pair(&icon, &animator);
  };

  auto [heartIcon, likeAnim] = iconButton("L", "heart", {450, 130}, 140, [&video] { video.ClickFollow(); });
  video.Heart = heartIcon;
  video.iLike = likeAnim;
  likeAnim->AddClip("clickLike", Animator::Clip::Pop);
  video.Likes = counter("LikesCount", {450, 40});
  auto [commentIcon, commentAnim] =
      iconButton("C", "comment", {450, -80}, 130, [&video] { video.ClickComments(); });
  (void)commentIcon;
  video.iComment = commentAnim;
  commentAnim->AddClip("clickComment", Animator::Clip::Pop);
  video.Comments = counter("CommentsCount", {450, -165});
  auto [shareIcon, shareAnim] = iconButton("S", "share", {450, -285}, 130, [&video] { video.ClickShare(); });
  (void)shareIcon;
  video.iShare = shareAnim;
  shareAnim->AddClip("clickShare", Animator::Clip::Pop);
  video.Shares = counter("SharesCount", {450, -370});
  ui.Icon(panel, "V", "eye", {460, -470}, 100, white);
  video.Views = counter("ViewsCount", {460, -545});

  GameObject& userButton = ui.Node(panel, "B", {-400, -470}, {240, 64});
  ui.HitArea(userButton);
  ui.Press(userButton, [&video] { video.ClickUsername(); });
  Text& user = ui.Label(userButton, "U", {-120, 0}, {240, 64}, 42, true, white, Text::Align::Start, true);
  video.Username = &user;
  Text& description =
      ui.Label(panel, "D", {-167, -570}, {700, 130}, 32, false, white, Text::Align::Start, true);
  description.Object().transform.pivot = kCenter;
  description.wrap = true;
  description.maxLines = 3;
  description.vertical = Text::Align::Start;
  video.Description = &description;
  GameObject& credits = ui.Node(panel, "Cr", {-346.3f, -660}, {340, 50});
  ui.HitArea(credits);
  ui.Press(credits, [&video] { video.ClickCredits(); });
  ui.Icon(credits, "Icon", "link", {-145, 0}, 40, ui.C("sky"));
  ui.Label(credits, "Text", {-115, 0}, {280, 50}, 28, false, ui.C("sky"), Text::Align::Start, true).text =
      ui.Say("credits");

  video.c = {ui.C("coral"), ui.C("heartOff")};
  video.heart = {"heart", "heart_outline"};
  video.randomize = kFloatingTextScatter;
  video.link = "https://plinkora.example/clips";
  const Content& content = ui.content();
  video.floatingText = [&scene, &content](GameObject& parent) -> GameObject& {
    Ui made(scene, content);
    Text& text = made.Label(parent, "FloatingText", {0, 0}, {520, 80}, 52, true, made.C("white"),
                            Text::Align::Center, true);
    text.Object().AddComponent<FloatingText>();
    return text.Object();
  };
  return panel;
}

void BuildStatusBar(Ui& ui, GameObject& hud, SaveScript& save, eCPM*& heatOut) {
  GameObject& card = ui.Node(hud, "Status", {0, -24}, {1040, 270}, kTop, kTop);
  ui.Fill(card, ui.C("panel").WithAlpha(0.88f), 32);

  ui.Icon(card, "Coin", "coin", {-455, 78}, 76, ui.C("gold"));
  save.moneyText =
      &ui.Label(card, "Money", {-405, 78}, {560, 84}, 60, true, ui.C("gold"), Text::Align::Start, true);

  GameObject& badge = ui.Node(card, "LevelBadge", {440, 50}, {130, 130});
  ui.Fill(badge, ui.C("raised"), 65);
  Image& ring = ui.Fill(ui.Node(badge, "Ring", {0, 0}, {130, 130}), ui.C("sky"), 65);
  ring.outlineWidth = 7;
  save.levelText = &ui.Label(badge, "Level", {0, 12}, {120, 64}, 54, true, ui.C("white"));
  ui.Label(badge, "Caption", {0, -34}, {120, 30}, 22, true, ui.C("muted")).text = ui.Say("level_caption");
  GameObject& levelBurst = ui.Node(badge, "LevelBurst", {0, 0}, {10, 10});
  levelBurst.SetTag("ParticleSystemLevel");
  ParticleSystem& confetti = Effect(levelBurst);
  confetti.burst = 70;
  confetti.speedMin = 300;
  confetti.speedMax = 1000;
  confetti.gravity = -1400;
  confetti.lifeMin = 0.9f;
  confetti.lifeMax = 1.6f;
  confetti.sizeMin = 12;
  confetti.sizeMax = 24;
  confetti.colors = {ui.C("coral"), ui.C("gold"), ui.C("mint"), ui.C("sky"), ui.C("white")};

  GameObject& bar = ui.Node(card, "LevelBar", {-75, 8}, {790, 26});
  ui.Fill(bar, ui.C("raised"), 13);
  GameObject& fill = ui.Node(bar, "Fill", {-395, 0}, {790, 26}, kLeft);
  ui.Fill(fill, ui.C("sky"), 13);
  fill.transform.localScale = {0, 1, 1};
  save.progressBar = &fill;
  save.levelUPfollowers =
      &ui.Label(card, "ToNextLevel", {-470, -32}, {150, 40}, 30, true, ui.C("sky"), Text::Align::Start, true);
  ui.Label(card, "ToNextLevelCaption", {-390, -32}, {650, 40}, 26, false, ui.C("muted"), Text::Align::Start)
      .text = ui.Say("to_next_level");

  GameObject& divider = ui.Node(card, "Divider", {0, -62}, {980, 2});
  ui.Fill(divider, ui.C("raised"));

  ui.Icon(card, "Fire", "fire", {-462, -100}, 54, ui.C("coral"));
  save.CPMText =
      &ui.Label(card, "Rate", {-425, -100}, {150, 56}, 44, true, ui.C("coral"), Text::Align::Start, true);
  GameObject& heat = ui.Node(card, "HeatBar", {-150, -100}, {240, 20});
  ui.Fill(heat, ui.C("raised"), 10);
  GameObject& heatFill = ui.Node(heat, "Fill", {-120, 0}, {240, 20}, kLeft);
  ui.Fill(heatFill, ui.C("coral"), 10);
  heatFill.transform.localScale = {0, 1, 1};
  heat.SetTag("eCPM");
  eCPM& meter = heat.AddComponent<eCPM>();
  meter.progressBar = &heatFill;
  heatOut = &meter;
  GameObject& flames = ui.Node(heat, "Flames", {0, 0}, {10, 10});
  flames.SetTag("HomeParticles");
  ParticleSystem& flame = Effect(flames);
  flame.burst = 0;
  flame.loop = true;
  flame.ratePerSecond = 40;
  flame.angleMin = 70;
  flame.angleMax = 110;
  flame.speedMin = 60;
  flame.speedMax = 180;
  flame.gravity = 220;
  flame.spread = 110;
  flame.lifeMin = 0.35f;
  flame.lifeMax = 0.7f;
  flame.sizeMin = 8;
  flame.sizeMax = 16;
  flame.colors = {ui.C("coral"), ui.C("gold")};

  ui.Icon(card, "TapIcon", "rocket", {30, -100}, 52, ui.C("sky"));
  save.clickPowerText =
      &ui.Label(card, "TapPower", {66, -86}, {200, 46}, 38, true, ui.C("white"), Text::Align::Start, true);
  ui.Label(card, "TapCaption", {66, -118}, {200, 28}, 22, false, ui.C("muted"), Text::Align::Start).text =
      ui.Say("tap_caption");
  ui.Icon(card, "SecIcon", "play", {280, -100}, 52, ui.C("mint"));
  save.secPowerText =
      &ui.Label(card, "SecPower", {316, -86}, {200, 46}, 38, true, ui.C("white"), Text::Align::Start, true);
  ui.Label(card, "SecCaption", {316, -118}, {200, 28}, 22, false, ui.C("muted"), Text::Align::Start).text =
      ui.Say("per_second_caption");
}

void BuildSalaryLine(Ui& ui, GameObject& hud, SaveScript& save) {
  GameObject& pill = ui.Node(hud, "Salary", {0, 220}, {1020, 116}, kCenter, kBottom);
  ui.Fill(pill, ui.C("panel").WithAlpha(0.9f), 58);
  ui.Icon(pill, "Icon", "withdraw", {-440, 0}, 70, ui.C("gold"));
  ui.Label(pill, "Caption", {-390, 24}, {400, 32}, 26, false, ui.C("muted"), Text::Align::Start).text =
      ui.Say("salary_caption");
  save.salaryText =
      &ui.Label(pill, "Amount", {-390, -14}, {440, 60}, 48, true, ui.C("gold"), Text::Align::Start, true);
  GameObject& withdraw = ui.Node(pill, "Withdraw", {335, 0}, {310, 88});
  ui.Fill(withdraw, ui.C("coral"), 44);
  ui.Press(withdraw, [&save] { save.WithdrawMoney(1); });
  ui.Label(withdraw, "Text", {0, 0}, {300, 80}, 36, true, ui.C("white")).text = ui.Say("withdraw");
}

void BuildBottomBar(Ui& ui, GameObject& hud) {
  GameObject& bar = ui.Node(hud, "BottomBar", {0, 0}, {1080, 170}, kBottom, kBottom);
  bar.transform.anchorMin = {0, 0};
  bar.transform.anchorMax = {1, 0};
  bar.transform.sizeDelta = {0, 170};
  ui.Fill(bar, ui.C("ink"));
  const char* icons[] = {"house", "rocket", "", "envelope", "person"};
  for (int i = 0; i < 5; ++i) {
    float x = -432.f + 216.f * i;
    if (i == 2) {
      GameObject& plus = ui.Node(bar, "New", {x, 6}, {150, 110});
      ui.Fill(plus, ui.C("coral"), 36);
      ui.Icon(plus, "Icon", "plus", {0, 0}, 64, ui.C("white"));
      continue;
    }
    ui.Icon(bar, std::string("Page") + std::to_string(i), icons[i], {x, 0}, 72,
            i == 0 ? ui.C("coral") : ui.C("muted"));
  }
}

void BuildRevenueWindow(Ui& ui, GameObject& canvasRoot) {
  GameObject& window = ui.Stretched(canvasRoot, "RevenueWindow");
  window.SetTag("Revenue");
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  Image& backdrop = ui.Fill(window, ui.C("backdrop"));
  backdrop.raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet", {0, -220}, {960, 820});
  ui.Fill(sheet, ui.C("raised"), 32);
  RevenueHandler& revenue = window.AddComponent<RevenueHandler>();
  Animator& animator = window.AddComponent<Animator>();
  animator.windowStyle = Animator::WindowStyle::SlideUp;
  animator.windowSeconds = 0.3f;
  animator.sheet = &sheet;

  revenue.revenue_s = ui.content().TextPair("revenue_title");
  revenue.get_s = ui.content().TextPair("revenue_take");
  revenue.withAD_s = ui.content().TextPair("revenue_with_ad");
  revenue.revenue_text = &ui.Label(sheet, "Title", {0, 330}, {880, 70}, 54, true, ui.C("white"));
  ui.Label(sheet, "Note", {0, 262}, {880, 44}, 30, false, ui.C("muted")).text = ui.Say("revenue_note");
  ui.Icon(sheet, "Coin", "coin", {0, 120}, 170, ui.C("gold"));
  revenue.salary_text = &ui.Label(sheet, "Amount", {-230, -70}, {420, 80}, 60, true, ui.C("gold"));
  revenue.salaryWithAD_text = &ui.Label(sheet, "AmountWithAd", {230, -70}, {420, 80}, 60, true, ui.C("mint"));

  GameObject& take = ui.Node(sheet, "Take", {-230, -250}, {400, 120});
  Image& takeOutline = ui.Fill(take, ui.C("coral"), 60);
  takeOutline.outlineWidth = 5;
  ui.Press(take, [&revenue] { revenue.BackAndTakeWithoutAD(); });
  revenue.get_text = &ui.Label(take, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));

  GameObject& withAd = ui.Node(sheet, "WithAd", {230, -250}, {400, 120});
  ui.Fill(withAd, ui.C("coral"), 60);
  // Advertisements arrive with the advertising feature; the button shows its offer but waits until then.
  ui.Press(withAd, [] {}).interactable = false;
  revenue.withAD_text = &ui.Label(withAd, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
}

void BuildEffects(Ui& ui, GameObject& canvasRoot) {
  GameObject& effects = ui.Stretched(canvasRoot, "Effects");
  effects.AddComponent<Canvas>().sortingOrder = kEffectsLayer;

  GameObject& particles = ui.Stretched(effects, "Particles");
  particles.SetTag("Particles");

  GameObject& money = ui.Node(effects, "MoneyBurst", {0, 0}, {10, 10});
  money.SetTag("ParticleSystem");
  ParticleSystem& coins = Effect(money);
  coins.burst = 26;
  coins.sprite = "coin";
  coins.angleMin = 40;
  coins.angleMax = 140;
  coins.speedMin = 500;
  coins.speedMax = 1100;
  coins.gravity = -2200;
  coins.lifeMin = 0.7f;
  coins.lifeMax = 1.1f;
  coins.sizeMin = 34;
  coins.sizeMax = 56;
  coins.shrink = false;
  coins.colors = {ui.C("gold")};

  GameObject& hearts = ui.Node(effects, "HeartBurst", {0, 0}, {10, 10});
  hearts.SetTag("ParticleSystemHearth");
  ParticleSystem& love = Effect(hearts);
  love.burst = 16;
  love.sprite = "heart";
  love.angleMin = 45;
  love.angleMax = 135;
  love.speedMin = 300;
  love.speedMax = 800;
  love.gravity = -700;
  love.lifeMin = 0.6f;
  love.lifeMax = 1.0f;
  love.sizeMin = 30;
  love.sizeMax = 64;
  love.colors = {ui.C("coral"), Color::Rgb(0xFF8FA3), ui.C("white")};
}

}  // namespace

Prefab VideoPanelPrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    Ui ui(scene, content);
    return BuildVideoPanel(scene, ui, parent);
  };
}

void BuildGameScene(Scene& scene, const Content& content) {
  Ui ui(scene, content);

  GameObject& manager = scene.CreateObject("GameManager");
  manager.SetTag("GameManager");
  SaveScript& save = manager.AddComponent<SaveScript>();

  GameObject& canvas = ui.Stretched(scene.Root(), "Canvas");
  canvas.AddComponent<Canvas>().sortingOrder = kFeedLayer;
  GameObject& feed = ui.Stretched(canvas, "Feed");
  GameObject& panel = scene.Instantiate(VideoPanelPrefab(scene, content), &feed, {});
  VideoObject& video = *panel.GetComponent<VideoObject>();
  // One panel shows the newest video; a player without one gets a first video to tap.
  save.afterLoad = [&save, &video, &content, &scene] {
    if (save.videos.empty())
      save.AddVideo(
          Video(0, 0, 0, 0, 0, Localize(content.TextPair("first_video_description"), scene.prefs), false, 0));
    video.VideoNum = static_cast<int>(save.videos.size()) - 1;
    video.v = save.videos.back();
    video.CheckHeart();
  };

  GameObject& hud = ui.Stretched(canvas, "Hud");
  hud.AddComponent<Canvas>().sortingOrder = kHudLayer;
  eCPM* meter = nullptr;
  BuildStatusBar(ui, hud, save, meter);
  BuildSalaryLine(ui, hud, save);
  BuildBottomBar(ui, hud);
  BuildEffects(ui, canvas);
  BuildRevenueWindow(ui, canvas);
}

}  // namespace plk
