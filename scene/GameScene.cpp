#include "scene/GameScene.h"

#include "create/VidChoose.h"
#include "create/VideoHandler.h"
#include "feed/ClipPlaceholder.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "income/FloatingText.h"
#include "income/RevenueHandler.h"
#include "income/eCPM.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GridLayout.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/ParticleSystem.h"
#include "platform/RawImage.h"
#include "platform/RectMask.h"
#include "platform/Scene.h"
#include "platform/ScrollView.h"
#include "platform/Text.h"
#include "platform/VideoPlayer.h"
#include "scene/Builders.h"
#include "scene/Content.h"
#include "ui/PanelHandler.h"
#include "ui/TextsHandler.h"
#include "ui/TopHandler.h"
#include "ui/YouHandler.h"

namespace plk {

using namespace sceneui;

namespace {

// Scattering of the "+N views" text around the finger.
constexpr float kFloatingTextScatter = 40;
// Characters a video description may hold.
constexpr int kDescriptionLimit = 80;
constexpr const char* kStorePage = "https://plinkora.example/store";

// The template of one video panel: the clip area and the icons and texts over it.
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
  // An icon button of the right-hand column with its counter under it; the column moves as one.
  auto iconButton = [&](std::string name, std::string sprite, float y, float size, std::function<void()> call,
                        Text** counter) {
    GameObject& node = ui.Node(panel, std::move(name), {450, y}, {size, size});
    ui.HitArea(node);
    if (call) ui.Press(node, std::move(call));
    Image& icon = ui.Icon(node, "Icon", std::move(sprite), {0, 0}, size * 0.8f, white);
    icon.shadow = true;
    *counter =
        &ui.Label(node, "Count", {0, -size / 2 - 22}, {220, 56}, 40, true, white, Text::Align::Center, true);
    return std::make_pair(&node, &icon);
  };
  auto [like, heartIcon] = iconButton(
      "L", "heart", 130, 140, [&video] { video.ClickFollow(); }, &video.Likes);
  video.L = like;
  video.Heart = heartIcon;
  video.iLike = &like->AddComponent<Animator>();
  video.iLike->AddClip("clickLike", Animator::Clip::Pop);
  GameObject* comment = iconButton(
                            "C", "comment", -80, 130, [&video] { video.ClickComments(); }, &video.Comments)
                            .first;
  video.C = comment;
  video.iComment = &comment->AddComponent<Animator>();
  video.iComment->AddClip("clickComment", Animator::Clip::Pop);
  GameObject* share = iconButton(
                          "S", "share", -285, 130, [&video] { video.ClickShare(); }, &video.Shares)
                          .first;
  video.S = share;
  video.iShare = &share->AddComponent<Animator>();
  video.iShare->AddClip("clickShare", Animator::Clip::Pop);
  video.V = iconButton("V", "eye", -480, 100, nullptr, &video.Views).first;

  GameObject& userButton = ui.Node(panel, "B", {-400, -470}, {240, 64});
  ui.HitArea(userButton);
  ui.Press(userButton, [&video] { video.ClickUsername(); });
  video.B = &userButton;
  Text& user = ui.Label(panel, "U", {-400, -470}, {240, 64}, 42, true, white, Text::Align::Start, true);
  user.Object().transform.pivot = kCenter;
  video.Username = &user;
  video.U = &user.Object();
  Text& description =
      ui.Label(panel, "D", {-167, -570}, {700, 130}, 32, false, white, Text::Align::Start, true);
  description.Object().transform.pivot = kCenter;
  description.wrap = true;
  description.maxLines = 3;
  description.vertical = Text::Align::Start;
  video.Description = &description;
  video.D = &description.Object();
  GameObject& credits = ui.Node(panel, "Cr", {-346.3f, -660}, {340, 50});
  ui.HitArea(credits);
  ui.Press(credits, [&video] { video.ClickCredits(); });
  ui.Icon(credits, "Icon", "link", {-145, 0}, 40, ui.C("sky"));
  ui.Label(credits, "Text", {-115, 0}, {280, 50}, 28, false, ui.C("sky"), Text::Align::Start, true).text =
      ui.Say("credits");
  video.Cr = &credits;

  video.c = {ui.C("coral"), ui.C("heartOff")};
  video.heart = {"heart", "heart_outline"};
  video.randomize = kFloatingTextScatter;
  video.link = "https://plinkora.example/clips";
  video.storePage = kStorePage;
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

void BuildRevenueWindow(Ui& ui, GameObject& canvasRoot) {
  RewardWindow window = BuildRewardWindow(ui, canvasRoot,
                                          {.name = "RevenueWindow",
                                           .buttonPrefix = "",
                                           .style = Animator::WindowStyle::SlideUp,
                                           .picture = "coin",
                                           .pictureColour = "gold"});
  window.window->SetTag("Revenue");
  RevenueHandler& revenue = window.window->AddComponent<RevenueHandler>();
  revenue.revenue_s = ui.content().TextPair("revenue_title");
  revenue.get_s = ui.content().TextPair("revenue_take");
  revenue.withAD_s = ui.content().TextPair("revenue_with_ad");
  revenue.revenue_text = window.title;
  window.note->text = ui.Say("revenue_note");
  revenue.salary_text = window.amount;
  revenue.salaryWithAD_text = window.amountWithAd;
  window.take->AddListener([&revenue] { revenue.BackAndTakeWithoutAD(); });
  revenue.get_text = window.takeCaption;
  revenue.withAD_text = window.withAdCaption;
}

void BuildEffects(Ui& ui, GameObject& canvasRoot) {
  GameObject& effects = ui.Stretched(canvasRoot, "Effects");
  effects.AddComponent<Canvas>().sortingOrder = kEffectsLayer;

  GameObject& particles = ui.Stretched(effects, "Particles");
  particles.SetTag("Particles");

  GameObject& money = ui.Node(effects, "MoneyBurst", {0, 0}, {10, 10});
  money.SetTag("ParticleSystem");
  Effect(money,
         {.sprite = "coin",
          .burst = 26,
          .angle = {40, 140},
          .speed = {500, 1100},
          .gravity = -2200,
          .life = {0.7f, 1.1f},
          .size = {34, 56},
          .shrink = false},
         {ui.C("gold")});

  GameObject& hearts = ui.Node(effects, "HeartBurst", {0, 0}, {10, 10});
  hearts.SetTag("ParticleSystemHearth");
  Effect(hearts,
         {.sprite = "heart",
          .burst = 16,
          .angle = {45, 135},
          .speed = {300, 800},
          .gravity = -700,
          .life = {0.6f, 1.0f},
          .size = {30, 64}},
         {ui.C("coral"), Color::Rgb(0xFF8FA3), ui.C("white")});
}

// The top bar: money, level and the revenue rate with its heat meter, tap and per-second power. Its
// groups are the buttons the top-bar layout moves on tall screens.
void BuildStatusBar(Ui& ui, GameObject& topPanel, SaveScript& save, TopHandler& top) {
  GameObject& card = ui.Node(topPanel, "Status", {0, -24}, {1040, 270}, kTop, kTop);
  ui.Fill(card, ui.C("panel").WithAlpha(0.88f), 32);

  GameObject& revenue = ui.Node(card, "Revenue", {-385, 78}, {190, 84});
  ui.Icon(revenue, "Coin", "coin", {-70, 0}, 76, ui.C("gold"));
  save.moneyText =
      &ui.Label(revenue, "Money", {-20, 0}, {560, 84}, 60, true, ui.C("gold"), Text::Align::Start, true);
  top.bRevenue = &revenue;
  top.bRevenue_click = &ui.Node(card, "RevenueTap", {-385, 78}, {190, 84});

  GameObject& badge = ui.Node(card, "LevelBadge", {440, 50}, {130, 130});
  ui.Fill(badge, ui.C("raised"), 65);
  Image& ring = ui.Fill(ui.Node(badge, "Ring", {0, 0}, {130, 130}), ui.C("sky"), 65);
  ring.outlineWidth = 7;
  save.levelText = &ui.Label(badge, "Level", {0, 12}, {120, 64}, 54, true, ui.C("white"));
  top.Level_text = &ui.Label(badge, "Caption", {0, -34}, {120, 30}, 22, true, ui.C("muted"));
  top.Level_s = ui.content().TextPair("level_caption");
  top.bLeaderboard = &badge;
  top.bLeaderboard_click = &ui.Node(card, "LevelTap", {440, 50}, {130, 130});
  GameObject& levelBurst = ui.Node(badge, "LevelBurst", {0, 0}, {10, 10});
  levelBurst.SetTag("ParticleSystemLevel");
  Effect(levelBurst,
         {.burst = 70, .speed = {300, 1000}, .gravity = -1400, .life = {0.9f, 1.6f}, .size = {12, 24}},
         {ui.C("coral"), ui.C("gold"), ui.C("mint"), ui.C("sky"), ui.C("white")});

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
  ui.Fill(ui.Node(card, "Divider", {0, -62}, {980, 2}), ui.C("raised"));

  GameObject& rate = ui.Node(card, "Rate", {-385, -96}, {190, 56});
  top.bECPM = &rate;
  top.bECPM_click = &ui.Node(card, "RateTap", {-385, -96}, {190, 56});
  ui.Icon(rate, "Fire", "fire", {-77, 0}, 54, ui.C("coral"));
  save.CPMText =
      &ui.Label(rate, "Value", {-40, 8}, {150, 50}, 42, true, ui.C("coral"), Text::Align::Start, true);
  top.Revenue_text =
      &ui.Label(rate, "Caption", {-40, -22}, {260, 24}, 19, false, ui.C("muted"), Text::Align::Start);
  top.Revenue_s = ui.content().TextPair("rate_caption");
  GameObject& heat = ui.Node(rate, "HeatBar", {235, 0}, {240, 20});
  ui.Fill(heat, ui.C("raised"), 10);
  GameObject& heatFill = ui.Node(heat, "Fill", {-120, 0}, {240, 20}, kLeft);
  ui.Fill(heatFill, ui.C("coral"), 10);
  heatFill.transform.localScale = {0, 1, 1};
  heat.SetTag("eCPM");
  heat.AddComponent<eCPM>().progressBar = &heatFill;
  GameObject& flames = ui.Node(heat, "Flames", {0, 0}, {10, 10});
  flames.SetTag("HomeParticles");
  Effect(flames,
         {.rate = 40,
          .angle = {70, 110},
          .speed = {60, 180},
          .gravity = 220,
          .life = {0.35f, 0.7f},
          .size = {8, 16},
          .spread = 110},
         {ui.C("coral"), ui.C("gold")});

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

// The bottom bar: five buttons with the new-video "+" in the middle; the dots of upgrades and deals.
void BuildBottomBar(Ui& ui, GameObject& bottomPanel, PanelHandler& panels) {
  GameObject& bar = ui.Node(bottomPanel, "BottomBar", {0, 0}, {0, 170}, kBottom, kBottom);
  bar.transform.anchorMin = {0, 0};
  bar.transform.anchorMax = {1, 0};
  ui.Fill(bar, ui.C("ink")).raycastTarget = true;
  struct Entry {
    const char* name;
    const char* sprite;
    const char* state;
    void (PanelHandler::*click)();
  };
  const Entry entries[] = {{"Home", "house", "homeClick", &PanelHandler::ClickHome},
                           {"Upgrades", "rocket", "upgradesClick", &PanelHandler::ClickUpgrades},
                           {"New", "plus", "newVidClick", &PanelHandler::ClickNewVid},
                           {"Deals", "envelope", "dealsClick", &PanelHandler::ClickDeals},
                           {"You", "person", "infoClick", &PanelHandler::ClickInfo}};
  for (int i = 0; i < 5; ++i) {
    const Entry& e = entries[i];
    float x = -432.f + 216.f * i;
    bool plus = i == 2;
    GameObject& button =
        ui.Node(bar, e.name, {x, plus ? 6.f : 0.f}, {plus ? 150.f : 170.f, plus ? 110.f : 150.f});
    ui.HitArea(button);
    auto click = e.click;
    ui.Press(button, [&panels, click] { (panels.*click)(); });
    Animator& anim = button.AddComponent<Animator>();
    anim.AddClip(e.state, Animator::Clip::Pop);
    anim.popScale = 1.15f;
    // The ring around each icon takes the icon's tint: coral while its page is open. The "+" keeps its
    // own colours; its entries in the tint lists are empty marks.
    Image& circle =
        ui.Fill(ui.Node(button, "Circle", {0, 0}, plus ? Vec2{0, 0} : Vec2{112, 112}), ui.C("muted"), 56);
    circle.outlineWidth = 4;
    Image& icon = ui.Icon(button, "Icon", e.sprite, {0, 0}, plus ? 0.f : 64.f, ui.C("muted"));
    if (plus) {
      ui.Fill(ui.Node(button, "Plate", {0, 0}, {150, 110}), ui.C("coral"), 36);
      ui.Icon(button, "Plus", "plus", {0, 0}, 64, ui.C("white"));
    }
    panels.icons.push_back(&icon);
    panels.circles.push_back(&circle);
    panels.anims.push_back(&anim);
    if (i == 1 || i == 3) {
      GameObject& dot = ui.Node(button, "Dot", {34, 34}, {26, 26});
      ui.Fill(dot, ui.C("coral"), 13);
      // The upgrades dot starts shown so its partners find it by its tag; the upgrades page hides it
      // before its first refresh.
      dot.SetActive(i == 1);
      if (i == 1) dot.SetTag("notification_upg");
      if (i == 3) panels.Notification = dot.GetComponent<Image>();
    }
  }
  // The new-video button keeps its own colours: the icon tint rule leaves position 2 to the scene.
  panels.iconColor = {ui.C("coral"), ui.C("muted")};
}

// The home page: the feed column, or an invitation to publish when the channel is empty; the salary.
Canvas& BuildHome(Scene& scene, Ui& ui, GameObject& parent, SaveScript& save, PanelHandler& panels) {
  GameObject& home = ui.Stretched(parent, "Home");
  Canvas& canvas = home.AddComponent<Canvas>();
  canvas.sortingOrder = kPageLayer;
  ui.Fill(home, ui.C("ink"));

  GameObject& column = ui.Stretched(home, "Column");
  column.SetTag("VideoSwipe");
  VideoSwipe& feed = column.AddComponent<VideoSwipe>();
  feed.vidPrefab = VideoPanelPrefab(scene, ui.content());

  GameObject& empty = ui.Node(home, "EmptyState", {0, -40}, {900, 560});
  ui.Fill(empty, ui.C("panel"), 32);
  ui.Icon(empty, "Icon", "camera", {0, 150}, 160, ui.C("coral"));
  ui.Label(empty, "Title", {0, 10}, {840, 70}, 48, true, ui.C("white")).text = ui.Say("empty_title");
  Text& hint = ui.Label(empty, "Hint", {0, -80}, {780, 110}, 34, false, ui.C("muted"));
  hint.text = ui.Say("empty_hint");
  hint.wrap = true;
  GameObject& go = ui.Node(empty, "Publish", {0, -200}, {120, 120});
  ui.Fill(go, ui.C("coral"), 60);
  ui.Press(go, [&panels] { panels.ClickNewVid(); });
  ui.Icon(go, "Icon", "plus", {0, 0}, 60, ui.C("white"));
  GameObject& arrow = ui.Icon(home, "Arrow", "arrow_down", {0, -600}, 90, ui.C("coral")).Object();
  arrow.transform.anchorMin = arrow.transform.anchorMax = kCenter;
  // Shown exactly while the channel has no video.
  struct EmptyWatch : Component {
    SaveScript* save = nullptr;
    GameObject* card = nullptr;
    GameObject* pointer = nullptr;
    void Update() override {
      bool none = save->videos.empty();
      if (card->ActiveSelf() != none) card->SetActive(none);
      if (pointer->ActiveSelf() != none) pointer->SetActive(none);
    }
  };
  auto& watch = home.AddComponent<EmptyWatch>();
  watch.save = &save;
  watch.card = &empty;
  watch.pointer = &arrow;

  GameObject& pill = ui.Node(home, "Salary", {0, 220}, {1020, 116}, kCenter, kBottom);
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
  return canvas;
}

// The profile page: the player's name, followers and likes.
Canvas& BuildYou(Ui& ui, GameObject& parent, SaveScript& save, TextsHandler& texts, PanelHandler& panels) {
  Canvas& canvas = Page(ui, parent, "YouPage", "page_you");
  GameObject& page = canvas.Object();
  GameObject& card = ui.Node(page, "Profile", {0, 180}, {960, 640});
  ui.Fill(card, ui.C("panel"), 32);
  panels.cProfile = &card;
  ui.Icon(card, "Avatar", "avatar", {0, 170}, 220, ui.C("white"));
  texts.NameTexts.push_back(&ui.Label(card, "Name", {0, 20}, {900, 64}, 48, true, ui.C("white")));
  texts.NameTexts.push_back(&ui.Label(card, "Handle", {0, -40}, {900, 44}, 32, false, ui.C("sky")));
  texts.BioTexts = &ui.Label(card, "Bio", {0, -100}, {860, 60}, 30, false, ui.C("muted"));
  save.followers_text = &ui.Label(card, "Followers", {-220, -200}, {400, 64}, 52, true, ui.C("white"));
  ui.Label(card, "FollowersCaption", {-220, -255}, {400, 40}, 28, false, ui.C("muted")).text =
      ui.Say("you_followers");
  save.likes_text = &ui.Label(card, "Likes", {220, -200}, {400, 64}, 52, true, ui.C("white"));
  ui.Label(card, "LikesCaption", {220, -255}, {400, 40}, 28, false, ui.C("muted")).text = ui.Say("you_likes");
  GameObject& edit = ui.Node(page, "EditProfile", {0, -250}, {480, 110});
  Image& outline = ui.Fill(edit, ui.C("coral"), 55);
  outline.outlineWidth = 5;
  panels.cYou = &edit;
  YouHandler& you = page.AddComponent<YouHandler>();
  you.EditProfile = &ui.Label(edit, "Text", {0, 0}, {460, 100}, 38, true, ui.C("white"));
  you.EditProfile_s = ui.content().TextPair("edit_profile");
  return canvas;
}

// The new-video page over the current one: publish a stock clip or (soon) record one.
Canvas& BuildNewVideoPage(Ui& ui, GameObject& parent, VideoHandler& composer) {
  GameObject& page = ui.Stretched(parent, "NewVideoPage");
  Canvas& canvas = page.AddComponent<Canvas>();
  canvas.sortingOrder = kNewVideoLayer;
  ui.Fill(page, ui.C("ink").WithAlpha(0.96f)).raycastTarget = true;
  ui.Label(page, "Title", {0, 520}, {1000, 80}, 60, true, ui.C("white")).text = ui.Say("new_video_title");
  GameObject& close = ui.Node(page, "Close", {430, 520}, {110, 110});
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close", {0, 0}, 60, ui.C("muted"));
  ui.Press(close, [&canvas] { canvas.SetEnabled(false); });

  auto card = [&](const char* name, const char* sprite, const char* title, const char* hint,
                  float y) -> GameObject& {
    GameObject& c = ui.Node(page, name, {0, y}, {900, 300});
    ui.Fill(c, ui.C("raised"), 32);
    ui.Icon(c, "Icon", sprite, {-320, 0}, 150, ui.C("coral"));
    ui.Label(c, "Title", {-200, 45}, {600, 64}, 46, true, ui.C("white"), Text::Align::Start).text =
        ui.Say(title);
    Text& h = ui.Label(c, "Hint", {-200, -40}, {600, 90}, 30, false, ui.C("muted"), Text::Align::Start);
    h.text = ui.Say(hint);
    h.wrap = true;
    return c;
  };
  GameObject& stock = card("PublishClip", "play", "new_stock", "new_stock_hint", 220);
  ui.Press(stock, [&composer] { composer.VideoIn(); });
  GameObject& record = card("RecordClip", "camera", "new_record", "new_record_hint", -130);
  // The camera screen is its own feature; its card shows where it will be, not yet pressable.
  ui.Press(record, [] {}).interactable = false;
  return canvas;
}

// One category tile of the composer.
Prefab TilePrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    Ui ui(scene, content);
    GameObject& tile = ui.Node(parent, "Tile", {0, 0}, {220, 390});
    VidChoose& choose = tile.AddComponent<VidChoose>();
    choose.background = &ui.Fill(tile, ui.C("raised"), 20);
    choose.c = {ui.C("raised"), ui.C("coral")};
    choose.button = &ui.Press(tile, [&choose] { choose.Select(); });
    choose.Image = &ui.Fill(ui.Node(tile, "Thumbnail", {0, 0}, {200, 370}), Color{}, 14);
    GameObject& locker = ui.Node(tile, "Lock", {0, 0}, {200, 370});
    ui.Fill(locker, ui.C("ink").WithAlpha(0.7f), 14);
    ui.Icon(locker, "Icon", "lock", {0, 30}, 90, ui.C("white"));
    choose.locker = &locker;
    choose.requiredLevel_text = &ui.Label(tile, "Level", {0, -60}, {200, 44}, 30, true, ui.C("gold"));
    choose.requiredLevel_lan = content.TextPair("required_level");
    return tile;
  };
}

VideoHandler& BuildComposer(Scene& scene, Ui& ui, GameObject& parent) {
  GameObject& window = ui.Stretched(parent, "Composer");
  window.SetTag("Vids");
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet", {0, -80}, {1000, 1320});
  VideoHandler& composer = window.AddComponent<VideoHandler>();
  composer.image = &ui.Fill(sheet, ui.C("raised"), 32);
  Animator& anim = window.AddComponent<Animator>();
  anim.windowStyle = Animator::WindowStyle::SlideUp;
  anim.sheet = &sheet;
  composer.anim = &anim;

  composer.title_text = &ui.Label(sheet, "Title", {0, 580}, {900, 80}, 56, true, ui.C("white"));
  composer.top_vid = &ui.Fill(ui.Node(sheet, "TopLine", {0, 520}, {900, 4}), ui.C("muted").WithAlpha(0.5f));
  GameObject& strip = ui.Node(sheet, "Strip", {0, 270}, {920, 420});
  strip.AddComponent<RectMask>();
  ui.HitArea(strip);
  GameObject& content = ui.Node(strip, "Content", {0, 0}, {0, 420}, {0, 0.5f}, kCenter);
  content.transform.anchorMin = {0, 0.5f};
  content.transform.anchorMax = {1, 0.5f};
  GridLayout& grid = content.AddComponent<GridLayout>();
  grid.cellSize = {220, 390};
  grid.spacing = {20, 0};
  grid.padding = 15;
  grid.columns = 64;
  ScrollView& scroll = strip.AddComponent<ScrollView>();
  scroll.content = &content;
  composer.Content = &content;
  composer.ChooseVidPrefab = TilePrefab(scene, ui.content());
  composer.vids = ui.content().categories;
  composer.bottom_vid =
      &ui.Fill(ui.Node(sheet, "BottomLine", {0, 40}, {900, 4}), ui.C("muted").WithAlpha(0.5f));

  composer.description_text = &ui.Label(sheet, "DescriptionTitle", {-440, -10}, {600, 50}, 34, true,
                                        ui.C("white"), Text::Align::Start);
  composer.inputfield_counter =
      &ui.Label(sheet, "Counter", {440, -10}, {300, 50}, 30, false, ui.C("muted"), Text::Align::End);
  GameObject& field = ui.Node(sheet, "Description", {0, -110}, {900, 120});
  composer.inputfieldBackground = &ui.Fill(field, ui.C("panel"), 24);
  composer.inputfieldBackground->raycastTarget = true;
  Image& fieldOutline =
      ui.Fill(ui.Node(field, "Outline", {0, 0}, {900, 120}), ui.C("muted").WithAlpha(0.6f), 24);
  fieldOutline.outlineWidth = 3;
  InputField& input = field.AddComponent<InputField>();
  input.characterLimit = kDescriptionLimit;
  input.textComponent =
      &ui.Label(field, "Text", {-420, 0}, {840, 100}, 34, false, ui.C("white"), Text::Align::Start);
  input.placeholder =
      &ui.Label(field, "Placeholder", {-420, 0}, {840, 100}, 34, false, ui.C("muted"), Text::Align::Start);
  composer.inptf = &input;
  composer.inputfield_text = input.placeholder;

  composer.cost_text =
      &ui.Label(sheet, "CostCaption", {-440, -250}, {300, 50}, 32, false, ui.C("muted"), Text::Align::Start);
  composer.cost_text->text = ui.Say("composer_cost");
  composer.cost_t =
      &ui.Label(sheet, "Cost", {-440, -305}, {400, 70}, 56, true, ui.C("gold"), Text::Align::Start, true);

  GameObject& cancel = ui.Node(sheet, "Cancel", {-230, -520}, {400, 120});
  Image& cancelOutline = ui.Fill(cancel, ui.C("coral"), 60);
  cancelOutline.outlineWidth = 5;
  ui.Press(cancel, [&composer] { composer.VideoOut(); });
  composer.cancel_text = &ui.Label(cancel, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
  GameObject& publish = ui.Node(sheet, "Publish", {230, -520}, {400, 120});
  ui.Fill(publish, ui.C("coral"), 60);
  composer.PublishButton = &ui.Press(publish, [&composer] { composer.Publish(); });
  composer.publish_text = &ui.Label(publish, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
  GameObject& cover = ui.Node(publish, "Disabled", {0, 0}, {400, 120});
  ui.Fill(cover, ui.C("ink").WithAlpha(0.35f), 60);
  composer.imagePublishDisabler = &cover;
  GameObject& notes = ui.Node(publish, "Notes", {0, 40}, {10, 10});
  notes.SetTag("NotesParticles");
  Effect(notes,
         {.sprite = "star",
          .rate = 14,
          .angle = {60, 120},
          .speed = {80, 200},
          .gravity = 0,
          .size = {18, 30},
          .spread = 150},
         {ui.C("gold"), ui.C("white")});

  composer.cancel = ui.content().TextPair("composer_cancel");
  composer.publish = ui.content().TextPair("composer_publish");
  composer.title = ui.content().TextPair("composer_title");
  composer.description = ui.content().TextPair("composer_description");
  composer.inputfield = ui.content().TextPair("composer_placeholder");
  composer.c = {ui.C("white"), ui.C("raised")};
  return composer;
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
  TextsHandler& texts = manager.AddComponent<TextsHandler>();

  GameObject& shell = scene.CreateObject("PanelHandler");
  shell.SetTag("PanelHandler");
  PanelHandler& panels = shell.AddComponent<PanelHandler>();
  panels.Colors = {ui.C("ink"), ui.C("ink"), ui.C("panel")};

  GameObject& canvas = ui.Stretched(scene.Root(), "Canvas");
  GameObject& game = ui.Stretched(canvas, "Game");
  panels.GameCanvas = &game.AddComponent<Canvas>();
  panels.VideoCanvas = &BuildHome(scene, ui, game, save, panels);
  panels.UpgradesCanvas = &Page(ui, game, "UpgradesPage", "page_upgrades");
  GameObject& upgradesAll = ui.Stretched(panels.UpgradesCanvas->Object(), "List");
  panels.UpgradesAll = &upgradesAll;
  panels.UpgradesContent = &ui.Stretched(upgradesAll, "Content");
  panels.InboxCanvas = &Page(ui, game, "InboxPage", "page_inbox");
  panels.YouCanvas = &BuildYou(ui, game, save, texts, panels);
  for (Canvas* page : {panels.UpgradesCanvas, panels.InboxCanvas, panels.YouCanvas}) page->enabled = false;

  GameObject& hud = ui.Stretched(canvas, "Hud");
  hud.AddComponent<Canvas>().sortingOrder = kHudLayer;
  TopHandler& top = hud.AddComponent<TopHandler>();
  top.topPanel = &ui.Stretched(hud, "TopPanel");
  top.bottomPanel = &ui.Stretched(hud, "BottomPanel");
  BuildStatusBar(ui, *top.topPanel, save, top);
  BuildBottomBar(ui, *top.bottomPanel, panels);
  BuildUpgradesPage(ui, panels, save);
  BuildDealsPage(ui, panels.InboxCanvas->Object(), panels);
  // The profile button also refreshes the totals the profile shows.
  if (GameObject* you = top.bottomPanel->Find("BottomBar/You"))
    you->GetComponent<Button>()->AddListener([&save] { save.UpdateFollowsAndLikes(); });

  VideoHandler* composer = &BuildComposer(scene, ui, canvas);
  panels.CameraCanvas = &BuildNewVideoPage(ui, canvas, *composer);
  panels.CameraCanvas->enabled = false;
  BuildEffects(ui, canvas);
  BuildBonus(ui, canvas);
  BuildRevenueWindow(ui, canvas);
  BuildOfflineEarnings(ui, canvas);
  BuildSaveNotice(ui, canvas, save);

  auto* feed = canvas.Find("Game/Home/Column")->GetComponent<VideoSwipe>();
  save.afterLoad = [&save, &texts, &panels, feed] {
    feed->AfterLoad();
    if (texts.NameTexts.size() >= 2) {
      texts.NameTexts[0]->text = save.PlayerName;
      texts.NameTexts[1]->text = "@" + save.PlayerName;
    }
    if (texts.BioTexts) texts.BioTexts->text = save.PlayerBio;
    panels.ClickHome();
  };
  // Publishing leaves the new-video page for the feed, where the new video is now on top.
  composer->PublishButton->AddListener([&panels, composer] {
    if (!composer->anim->GetBool("isOpened")) panels.ClickHome();
  });
}

}  // namespace plk
