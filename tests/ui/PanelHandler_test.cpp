/*
 * Checks the navigation shell in two settings. One is a small shell built by hand, where canvases,
 * dots, icons and colours can be set before a click and compared after it; the other is the real
 * scene, where the profile totals and the upgrades dot also depend on the save. The hand-built
 * shell is wired by its constructor and does nothing until Start runs a first frame, so a test can
 * store a language in between. The navigation test starts from values that differ from the
 * expected ones, so a switch that never happens fails too.
 */
#include "ui/PanelHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/base/Log.h"
#include "platform/core/Animator.h"
#include "platform/core/Canvas.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/storage/PlayerPrefs.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"
#include "ui/YouHandler.h"

namespace plk {
namespace {

constexpr Color kHomeBackground = Color::Rgb(0x101010);
// Sits at index 1 of Colors, where no page in the navigation table expects it; a page reading the
// wrong index would show this grey.
constexpr Color kUnusedBackground = Color::Rgb(0x777777);
constexpr Color kPanelBackground = Color::Rgb(0x202020);
constexpr Color kSelected = Color::Rgb(0xFF0000);
constexpr Color kOther = Color::Rgb(0x404040);
// In neither the background nor the icon colours, so finding it after a click means that nothing
// wrote there.
constexpr Color kUntouched = Color::Rgb(0x0000FF);
constexpr int kButtons = 5;
// In canvas order, which is not button order: Inbox is canvas 2 but button 3, and Camera is canvas
// 4 but button 2.
constexpr const char* kCanvasNames[kButtons] = {"Video", "Upgrades", "Inbox", "You", "Camera"};

using YouLabel = Text* YouHandler::*;
using YouCaption = LocalizedText YouHandler::*;
// Ties a label of the profile page to the caption it should show, through member pointers, so one
// loop can build them all and another can check them all.
struct YouEntry {
  const char* name;
  YouLabel label;
  YouCaption caption;
};
// The first two labels share one caption, so both must show the same text.
constexpr YouEntry kYouEntries[] = {
    {"EditProfile", &YouHandler::EditProfile, &YouHandler::EditProfile_s},
    {"EditProfile_title", &YouHandler::EditProfile_title, &YouHandler::EditProfile_s},
    {"Changephoto_title", &YouHandler::Changephoto_title, &YouHandler::ChangePhoto_s},
    {"Username_title", &YouHandler::Username_title, &YouHandler::Username_title_s},
    {"Username_desc", &YouHandler::Username_desc, &YouHandler::Username_desc_s},
    {"Bio_title", &YouHandler::Bio_title, &YouHandler::Bio_title_s},
    {"Bio_desc", &YouHandler::Bio_desc, &YouHandler::Bio_desc_s},
    {"Instagram_title", &YouHandler::Instagram_title, &YouHandler::Instagram_title_s},
    {"Instagram_desc", &YouHandler::Instagram_desc, &YouHandler::Instagram_desc_s},
    {"Youtube_title", &YouHandler::Youtube_title, &YouHandler::Youtube_title_s},
    {"Youtube_desc", &YouHandler::Youtube_desc, &YouHandler::Youtube_desc_s},
};

// The interface shell built by hand: five canvases, the navigation bar, the dots, the upgrades list and
// the profile page, whose captions sit under the (hidden) profile objects.
struct Shell {
  // Wires references the way a loaded scene would hold them. Nothing is localized or coloured
  // here; that is left to the handler, so the tests can tell its work from the setup.
  Shell() {
    GameObject& manager = scene.CreateObject("Panels");
    manager.SetTag("PanelHandler");
    panels = &manager.AddComponent<PanelHandler>();
    panels->Colors = {kHomeBackground, kUnusedBackground, kPanelBackground};
    panels->iconColor = {kSelected, kOther};
    // Decides where the upgrades list is put when its page opens: with 3 the navigation test
    // expects y -300.
    panels->UpgradesCount = 3;
    for (int i = 0; i < kButtons; ++i)
      canvases[i] = &scene.CreateObject(kCanvasNames[i]).AddComponent<Canvas>();
    panels->VideoCanvas = canvases[0];
    panels->UpgradesCanvas = canvases[1];
    panels->InboxCanvas = canvases[2];
    panels->YouCanvas = canvases[3];
    panels->CameraCanvas = canvases[4];
    panels->GameCanvas = &scene.CreateObject("Game").AddComponent<Canvas>();

    panels->UpgradesAll = &scene.CreateObject("UpgradesAll", &canvases[1]->Object());
    panels->UpgradesContent = &scene.CreateObject("Content", panels->UpgradesAll);
    panels->cYou = &scene.CreateObject("cYou", &canvases[3]->Object());
    panels->cProfile = &scene.CreateObject("cProfile", &canvases[3]->Object());
    // The page's labels sit under an inactive parent, so the handler must be able to reach and
    // fill them from there.
    panels->cYou->SetActive(false);
    panels->cProfile->SetActive(false);
    GameObject& page = scene.CreateObject("Page", panels->cYou);
    you = &page.AddComponent<YouHandler>();
    for (const YouEntry& entry : kYouEntries) {
      you->*entry.label = &scene.CreateObject(entry.name, &page).AddComponent<Text>();
      // The shared caption is written twice and keeps the second value, "en EditProfile_title".
      // The checks read the caption back from the page, so they hold for both labels.
      you->*entry.caption = {std::string("en ") + entry.name, std::string("pl ") + entry.name};
    }

    GameObject& bar = scene.CreateObject("Bar");
    for (int i = 0; i < kButtons; ++i) {
      GameObject& button = scene.CreateObject("Button" + std::to_string(i), &bar);
      // Animator, icon and circle are appended together, so index i means button i in all three
      // lists.
      panels->anims.push_back(&button.AddComponent<Animator>());
      panels->icons.push_back(&scene.CreateObject("Icon", &button).AddComponent<Image>());
      panels->circles.push_back(&scene.CreateObject("Circle", &button).AddComponent<Image>());
    }
    // This dot is handed to the handler directly. The one below only gets a tag and is left
    // unassigned, so the handler has to find it when it starts.
    dealsDot = &scene.CreateObject("DealsDot", bar.Find("Button3")).AddComponent<Image>();
    panels->Notification = dealsDot;
    GameObject& upgradesDotObject = scene.CreateObject("UpgradesDot", bar.Find("Button1"));
    upgradesDotObject.SetTag("notification_upg");
    upgradesDot = &upgradesDotObject.AddComponent<Image>();

    title = &scene.CreateObject("Title", &canvases[1]->Object()).AddComponent<Text>();
    // The second title has no label and has to be skipped at start.
    panels->titles = {{title, {"Upgrades", "Ulepszenia"}}, {nullptr, {"Skipped", "Pominiety"}}};
  }
  // Kept apart from the constructor because the titles are localized at start: a language stored
  // afterwards would come too late for them.
  void Start() {
    scene.Begin();
    scene.Step(1.0 / 60);
  }
  // Checks all five buttons, so an old selection that was not cleared fails as surely as a new one
  // that was not set.
  void ExpectIcons(int selected) const {
    for (int i = 0; i < kButtons; ++i) {
      Color want = i == selected ? kSelected : kOther;
      EXPECT_EQ(panels->icons[i]->color, want) << "icon " << i;
      EXPECT_EQ(panels->circles[i]->color, want) << "circle " << i;
    }
  }

  Log log;
  PlayerPrefs prefs;
  // Holds on to the two members above it, which therefore have to be declared first.
  Scene scene{log, prefs, 1};
  PanelHandler* panels = nullptr;
  YouHandler* you = nullptr;
  std::array<Canvas*, kButtons> canvases{};
  Image* dealsDot = nullptr;
  Image* upgradesDot = nullptr;
  Text* title = nullptr;
};

TEST(PanelHandlerTest, StartLocalizesTitlesFindsTheUpgradesDotAndSelectsHomeOnly) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    // A new shell for each language, because start happens once in the life of a shell.
    Shell shell;
    shell.prefs.SetInt("language", language);
    shell.Start();
    EXPECT_EQ(shell.title->text, shell.panels->titles[0].language_text[language]);
    EXPECT_EQ(shell.panels->Notification2, shell.upgradesDot);
    shell.ExpectIcons(0);
    EXPECT_EQ(shell.panels->p, PanelHandler::panel::home);
    for (Canvas* canvas : shell.canvases) EXPECT_TRUE(canvas->enabled) << "start switches no canvas";
  }
}

TEST(PanelHandlerTest, EachButtonSwitchesPanelsAsTheNavigationTableSays) {
  // Same means that the click must leave the thing as it was, which is a stricter demand than
  // either on or off alone.
  enum Want { Off, On, Same };
  using P = PanelHandler::panel;
  struct Case {
    const char* name;
    void (PanelHandler::*click)();
    std::optional<P> p;  // none: unchanged
    int button;
    const char* state;
    std::optional<Color> background;
    int icon;  // -1: unchanged
    std::array<Want, kButtons> canvases;
    Want profile;
    Want upgradesAll;
    bool upgradesShown;
    bool dealsDotHidden;
    bool upgradesDotHidden;
  };
  const Case cases[] = {
      {"home",
       &PanelHandler::ClickHome,
       P::home,
       0,
       "homeClick",
       kHomeBackground,
       0,
       {On, Off, Off, Off, Off},
       Off,
       Same,
       false,
       false,
       false},
      {"upgrades",
       &PanelHandler::ClickUpgrades,
       P::upgrades,
       1,
       "upgradesClick",
       kPanelBackground,
       1,
       {Off, On, Off, Off, Off},
       Off,
       On,
       true,
       false,
       true},
      {"new video",
       &PanelHandler::ClickNewVid,
       std::nullopt,
       2,
       "newVidClick",
       std::nullopt,
       -1,
       {Same, Same, Same, Same, On},
       Same,
       Same,
       false,
       false,
       false},
      {"deals",
       &PanelHandler::ClickDeals,
       P::inbox,
       3,
       "dealsClick",
       kPanelBackground,
       3,
       {Off, Off, On, Off, Off},
       Off,
       Off,
       false,
       true,
       false},
      {"info",
       &PanelHandler::ClickInfo,
       P::you,
       4,
       "infoClick",
       kPanelBackground,
       4,
       {Off, Off, Off, On, Off},
       On,
       Off,
       false,
       false,
       false},
  };
  // Unchanged things start alternately on and off so a stray switch either way shows.
  auto before = [](Want want, bool same) { return want == Same ? same : want == Off; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    shell.Start();
    PanelHandler& panels = *shell.panels;
    // A page other than the expected one, so the click has to change it. For the new-video button
    // it is upgrades, and that is also what must remain.
    P previous = c.p == P::upgrades ? P::inbox : P::upgrades;
    panels.p = previous;
    // What should end on starts off and the reverse. For the new-video button the first four
    // canvases begin on, off, on, off and must stay so, while Camera begins off and must come on.
    for (int i = 0; i < kButtons; ++i) shell.canvases[i]->enabled = before(c.canvases[i], i % 2 == 0);
    panels.cYou->SetActive(before(c.profile, true));
    panels.cProfile->SetActive(before(c.profile, false));
    panels.UpgradesAll->SetActive(before(c.upgradesAll, true));
    panels.UpgradesContent->SetActive(false);
    // An odd position that no page sets, so it shows whether the list was moved.
    panels.UpgradesContent->transform.localPosition = {5, 5, 5};
    shell.scene.camera.backgroundColor = kUntouched;
    for (int i = 0; i < kButtons; ++i) panels.icons[i]->color = panels.circles[i]->color = kUntouched;

    (panels.*c.click)();

    EXPECT_EQ(panels.p, c.p.value_or(previous));
    for (int i = 0; i < kButtons; ++i) {
      Animator& anim = *panels.anims[i];
      // Only the pressed button's animator may have played; the others still report the empty
      // state.
      EXPECT_EQ(anim.CurrentState(), i == c.button ? c.state : "") << "button " << i;
    }
    EXPECT_EQ(panels.anims[c.button]->PlayCount(c.state), 1);
    EXPECT_EQ(shell.scene.camera.backgroundColor, c.background.value_or(kUntouched));
    if (c.icon >= 0) {
      shell.ExpectIcons(c.icon);
    } else {
      // The new-video button selects nothing, so not even the icon of the current page may be
      // painted again.
      for (int i = 0; i < kButtons; ++i) EXPECT_EQ(panels.icons[i]->color, kUntouched) << "icon " << i;
    }
    // Mirrors the setup: for Same the value must equal the starting one passed in, otherwise it
    // must match the wanted switch.
    auto expect = [&](Want want, bool now, bool same, const std::string& what) {
      EXPECT_EQ(now, want == Same ? same : want == On) << what;
    };
    for (int i = 0; i < kButtons; ++i)
      expect(c.canvases[i], shell.canvases[i]->enabled, i % 2 == 0, kCanvasNames[i]);
    expect(c.profile, panels.cYou->ActiveSelf(), true, "cYou");
    expect(c.profile, panels.cProfile->ActiveSelf(), false, "cProfile");
    expect(c.upgradesAll, panels.UpgradesAll->ActiveSelf(), true, "UpgradesAll");
    EXPECT_EQ(panels.UpgradesContent->ActiveSelf(), c.upgradesShown);
    // The list is placed only by the upgrades button, at -300 for the shell's count of 3; after
    // any other button the odd position is still there.
    const Vec3 listAt = c.upgradesShown ? Vec3{0, -300, 0} : Vec3{5, 5, 5};
    EXPECT_EQ(panels.UpgradesContent->transform.localPosition, listAt);
    EXPECT_EQ(shell.dealsDot->Object().ActiveSelf(), !c.dealsDotHidden);
    EXPECT_EQ(shell.upgradesDot->Object().ActiveSelf(), !c.upgradesDotHidden);
    EXPECT_TRUE(panels.GameCanvas->enabled);
  }
}

TEST(PanelHandlerTest, NewVideoPageLiesOverUpgradesUntilHomeIsPressed) {
  Shell shell;
  shell.Start();
  PanelHandler& panels = *shell.panels;
  panels.ClickUpgrades();
  // Opens the camera canvas on top and changes neither the page, its icon nor the background, so
  // the page below is still the current one.
  panels.ClickNewVid();
  EXPECT_TRUE(panels.CameraCanvas->enabled);
  EXPECT_TRUE(panels.UpgradesCanvas->enabled);
  EXPECT_EQ(panels.p, PanelHandler::panel::upgrades);
  shell.ExpectIcons(1);
  EXPECT_EQ(shell.scene.camera.backgroundColor, kPanelBackground);

  panels.ClickHome();
  EXPECT_FALSE(panels.CameraCanvas->enabled);
  EXPECT_TRUE(panels.VideoCanvas->enabled);
  EXPECT_FALSE(panels.UpgradesCanvas->enabled);
  shell.ExpectIcons(0);
}

TEST(PanelHandlerTest, UpgradesAgainRepeatsEverythingAndResetsTheList) {
  Shell shell;
  shell.Start();
  PanelHandler& panels = *shell.panels;
  // With no upgrades the list's opening place is y 0, against -300 for three.
  panels.UpgradesCount = 0;
  panels.ClickUpgrades();
  panels.UpgradesContent->transform.localPosition = {0, -750, 0};  // scrolled
  shell.upgradesDot->Object().SetActive(true);                     // raised by an affordable row
  // The page is already open, yet the second press has to do the full work: move the list back,
  // clear the dot and play the animation again.
  panels.ClickUpgrades();
  EXPECT_EQ(panels.UpgradesContent->transform.localPosition, (Vec3{0, 0, 0}));
  EXPECT_FALSE(shell.upgradesDot->Object().ActiveSelf());
  EXPECT_EQ(panels.anims[1]->PlayCount("upgradesClick"), 2);
}

TEST(PanelHandlerTest, ProfileCaptionsAreLocalizedEachTimeThePageOpens) {
  Shell shell;
  shell.Start();
  PanelHandler& panels = *shell.panels;
  YouHandler& you = *shell.you;
  // Going back to 0 at the end shows that the captions are written anew at each opening and not
  // just the first time.
  for (int language : {0, 1, 0}) {
    SCOPED_TRACE(language);
    shell.prefs.SetInt("language", language);
    // Leaves the profile first, so the next click is a real opening.
    panels.ClickHome();
    panels.ClickInfo();
    for (const YouEntry& entry : kYouEntries)
      EXPECT_EQ((you.*entry.label)->text, (you.*entry.caption)[language]) << entry.name;
  }
}

TEST(PanelHandlerTest, BackgroundGoesToTheSceneCameraUnlessAnotherIsGiven) {
  Shell shell;
  shell.Start();
  // No camera has been given yet, so the colour lands on the scene's own.
  shell.panels->SetBackgroundColor(kUntouched);
  EXPECT_EQ(shell.scene.camera.backgroundColor, kUntouched);
  Camera other;
  shell.panels->cam = &other;
  shell.panels->ClickHome();
  // With a camera given, the colour goes there and only there: the scene's camera keeps what it
  // had.
  EXPECT_EQ(other.backgroundColor, kHomeBackground);
  EXPECT_EQ(shell.scene.camera.backgroundColor, kUntouched);
}

TEST(PanelHandlerTest, MissingReferencesAndShortArraysAreSkipped) {
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  // A handler with no references at all, next to one whose lists are too short or have empty
  // slots; the same clicks go through both.
  auto& bare = scene.CreateObject("Bare").AddComponent<PanelHandler>();
  bare.titles = {{nullptr, {"a", "b"}}};
  auto& shortArrays = scene.CreateObject("Short").AddComponent<PanelHandler>();
  // Only index 0 exists, so the home button can set a background while the pages that need index 2
  // leave it alone.
  shortArrays.Colors = {kHomeBackground};
  shortArrays.iconColor = {kSelected, kOther};
  std::vector<Image*> icons;
  for (int i = 0; i < 3; ++i) icons.push_back(&scene.CreateObject("Icon").AddComponent<Image>());
  shortArrays.icons = {icons[0], nullptr, icons[2]};
  // icons[1] stands in the circle list in place of the empty icon slot, so colouring button 1
  // still reaches it, as a circle.
  shortArrays.circles = {nullptr, icons[1]};
  shortArrays.anims = {nullptr, &scene.CreateObject("Anim").AddComponent<Animator>()};
  scene.Begin();
  scene.Step(1.0 / 60);
  for (PanelHandler* panels : {&bare, &shortArrays}) {
    panels->ClickHome();
    panels->ClickUpgrades();
    panels->ClickNewVid();
    panels->ClickDeals();
    panels->ClickInfo();
    // Runs from -1 to 5, one past either end of the five buttons, to show that an index out of
    // range is ignored.
    for (int n = -1; n <= kButtons; ++n) panels->ClickIcon(n);
  }
  EXPECT_EQ(bare.p, PanelHandler::panel::you);
  EXPECT_EQ(scene.camera.backgroundColor, kHomeBackground) << "no colour 2: the background stays";
  EXPECT_EQ(shortArrays.anims[1]->PlayCount("upgradesClick"), 1);
  // After the loop's out-of-range calls, a valid index still paints what exists: slot 1 selected,
  // slots 0 and 2 not.
  shortArrays.ClickIcon(1);
  EXPECT_EQ(icons[0]->color, kOther);
  EXPECT_EQ(icons[1]->color, kSelected);
  EXPECT_EQ(icons[2]->color, kOther);
}

// The shell in the real scene.
class ShellInSceneTest : public GameFixture {
 protected:
  PanelHandler& Panels() { return *scene->FindObjectOfType<PanelHandler>(); }
};

TEST_F(ShellInSceneTest, TheProfileShowsTheSameTotalsWhicheverWayItOpens) {
  struct Case {
    const char* name;
    const char* control;
    float followers, likes;
    const char* followersShown;
    const char* likesShown;
  };
  // The two ways in differ in amounts as well, one below and one above the point where numbers are
  // shortened: 1234 stays whole, 12345 becomes 12.3K.
  const Case cases[] = {{"the bottom bar", "Canvas/Hud/BottomPanel/BottomBar/You", 1234, 56, "1234", "56"},
                        {"a panel's user name", "B", 12345, 20000, "12.3K", "20.0K"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case would otherwise begin on the profile page that the first one opened.
    Panels().ClickHome();
    Frames(1);
    SaveScript& s = Save();
    s.followers = c.followers;
    // Clears the likes of all videos and gives them to one, so the expected total is exactly the
    // case's number.
    for (Video* v : s.videos) v->Likes = 0;
    s.videos.front()->Likes = c.likes;
    Click(c.control);
    ASSERT_EQ(Panels().p, PanelHandler::panel::you);
    EXPECT_EQ(s.followers_text->text, c.followersShown);
    EXPECT_EQ(s.likes_text->text, c.likesShown) << "the likes of every video";
  }
}

TEST_F(ShellInSceneTest, TheUpgradesDotFollowsTheMoneyAfterAnyPageWasVisited) {
  struct Case {
    const char* name;
    void (PanelHandler::*visit)();
  };
  const Case cases[] = {{"the inbox", &PanelHandler::ClickDeals},
                        {"the profile", &PanelHandler::ClickInfo},
                        {"the upgrades page", &PanelHandler::ClickUpgrades}};
  GameObject* dot = Panels().Notification2 ? &Panels().Notification2->Object() : nullptr;
  ASSERT_NE(dot, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (Panels().*c.visit)();
    Frames(1);
    Panels().ClickHome();
    Save().money = 0;
    // Lets the rows see an empty purse first, so the later billion is a change for them.
    Frames(1);
    // Flags and dot are reset by hand after that frame; if the dot is lit at the end, it was lit
    // in the single frame after the money came.
    for (Upgrade* row : Save().upgrades) row->seen = false;
    dot->SetActive(false);
    Save().money = 1e9f;
    Frames(1);
    EXPECT_TRUE(dot->ActiveSelf()) << "the rows saw the money from home";
  }
}

}  // namespace
}  // namespace plk
