/*
 * Builds the whole game scene from the shipped content and checks it as one piece: tagged objects
 * and their partners, button handlers, object paths, offer names, the layout of the bars and
 * lists, text sizes and the addresses a panel takes. Each test makes a BuiltScene, which loads the
 * content, lets the test adjust it, makes the scene and then normally starts it with one video. A
 * test that must act before the first frame passes false for `start` and calls Start itself.
 * Checks that depend on the screen's shape are repeated for several heights, because tall screens
 * take a different layout.
 */
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "ads/AdManager.h"
#include "ads/AdMobManager.h"
#include "ads/AdMobManagerExtension.h"
#include "audio/SoundsManager.h"
#include "audio/Soundtrack.h"
#include "comments/CommentObject.h"
#include "comments/CommentsHandler.h"
#include "create/VideoHandler.h"
#include "create/WebCam.h"
#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "income/FlyingBonus.h"
#include "income/RevenueHandler.h"
#include "income/eCPM.h"
#include "platform/base/Log.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/GridLayout.h"
#include "platform/core/Image.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/TextMeasure.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"
#include "shop/DealObject.h"
#include "shop/DealsContainer.h"
#include "ui/PanelHandler.h"
#include "ui/ProfileEditor.h"

namespace plk {
namespace {

constexpr double kFrame = 1.0 / 60;

// The game's scene built from the shipped content on a 1080-wide screen of the given height, then (unless
// told otherwise) started headless with one published video, as a player would meet it.
struct BuiltScene {
  // A failed load records a failure and leaves `scene` null, so a test asserts `scene` before it
  // touches anything else. `adjust` runs after the fields below are emptied and before the scene
  // is made, so a test can put its own values there.
  explicit BuiltScene(int height, const std::function<void(Content&)>& adjust = {}, bool start = true) {
    std::string error;
    content = Content::Load(PLINKORA_CONTENT_DIR, error);
    if (!content) {
      ADD_FAILURE() << error;
      return;
    }
    content->timeApiUrl.clear();
    for (VideoToChoose& category : content->categories) category.video.clear();
    if (adjust) adjust(*content);
    SceneSettings settings;
    // The settings point at the member, not at a local copy, so the address holds for as long as
    // this BuiltScene does.
    settings.content = &*content;
    settings.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
    scene = MakeGameScene(settings, log, prefs);
    if (start) Start();
  }
  // One frame runs before the video is made and one after, so a test begins with a scene that has
  // already stepped with its first video in place.
  void Start() {
    scene->Step(kFrame);
    scene->FindWithTag(tags::kGameManager)
        ->GetComponent<SaveScript>()
        ->CreateVideo(0, 0, 0, 0, 0, "first", 0);
    scene->Step(kFrame);
  }
  // Runs game time until `ready` holds, at most `limit` seconds.
  bool RunUntil(const std::function<bool()>& ready, double limit) {
    // The condition is asked before each step and once more after the last, so something that
    // comes about in the final step still counts. The step is a tenth of a second rather than a
    // frame: a limit of 320 costs about 3200 steps, not 19200.
    for (double t = 0; t < limit; t += 0.1) {
      if (ready()) return true;
      scene->Step(0.1);
    }
    return ready();
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // scene goes while the log, the prefs and the content it was built with still exist.
  Log log;
  PlayerPrefs prefs;
  std::optional<Content> content;
  std::unique_ptr<Scene> scene;
};

// Goes depth first, a parent before its children, and does not visit `root` itself. `visit` must
// not add or remove objects, because the loop is holding its place in the list of children.
void EveryObject(GameObject& root, const std::function<void(GameObject&)>& visit) {
  for (const auto& child : root.Children()) {
    visit(*child);
    EveryObject(*child, visit);
  }
}

// Each instantiation is a plain function, so `Has<Image>` can stand in a table of function
// pointers next to lambdas that capture nothing.
template <typename T>
bool Has(GameObject& o) {
  return o.GetComponent<T>() != nullptr;
}

const int kScreenHeights[] = {1920, 2340};

TEST(GameSceneTest, EveryTagALookupNamesIsOnAnActiveObjectWithItsPartner) {
  struct Case {
    const char* tag;
    bool (*carries)(GameObject&);
  };
  // Each row pairs a tag with the test its objects must pass. The order matters in one place: the
  // row of kVideoPrefab is fetched by its index further down.
  const Case cases[] = {
      {tags::kGameManager, Has<SaveScript>},
      {tags::kPanelHandler, Has<PanelHandler>},
      {tags::kVideoSwipe, Has<VideoSwipe>},
      {tags::kVideoPrefab, Has<VideoObject>},
      {tags::kVids, Has<VideoHandler>},
      {tags::kDeals, Has<DealsContainer>},
      {tags::kECpm, Has<eCPM>},
      {tags::kRevenue, [](GameObject& o) { return Has<RevenueHandler>(o) && Has<Animator>(o); }},
      {tags::kBonusUi, Has<Animator>},
      {tags::kNotificationUpg, Has<Image>},
      {tags::kParticles, [](GameObject&) { return true; }},
      {tags::kParticleSystem, Has<ParticleSystem>},
      {tags::kParticleSystemLevel, Has<ParticleSystem>},
      {tags::kParticleSystemHearth, Has<ParticleSystem>},
      {tags::kHomeParticles, Has<ParticleSystem>},
      {tags::kNotesParticles, Has<ParticleSystem>},
      {tags::kWebcam, Has<WebCam>},
      {tags::kCommentsHandler, [](GameObject& o) { return Has<CommentsHandler>(o) && Has<Animator>(o); }},
      {tags::kCommentsTimer, Has<Text>},
      {tags::kCommentContent, Has<GridLayout>},
      // Rows exist only once a batch arrives.
      {tags::kComment, Has<CommentObject>},
      {tags::kAudioManager, [](GameObject& o) { return Has<SoundsManager>(o) && Has<Soundtrack>(o); }},
      {tags::kAdManager, [](GameObject& o) { return Has<AdManager>(o) && Has<AdMobManager>(o); }},
      {tags::kAdManagerExtension, Has<AdMobManagerExtension>},
      {tags::kProfileEditor, [](GameObject& o) { return Has<ProfileEditor>(o) && Has<Animator>(o); }},
      {tags::kAvatar, Has<Image>},
  };
  std::set<std::string> covered;
  for (const Case& c : cases) covered.insert(c.tag);
  // Ties the table to the full list of tags: a tag added to kAll without a row above fails here.
  for (const char* tag : tags::kAll) EXPECT_TRUE(covered.contains(tag)) << tag << " has no row here";

  for (int height : kScreenHeights) {
    SCOPED_TRACE(height);
    // Partners are looked up as the scene starts, so the tags must be on active objects then; video
    // panels join with the first video.
    BuiltScene built(height, {}, false);
    ASSERT_TRUE(built.scene);
    // The ASSERT inside leaves this lambda alone, so a tag that nothing carries does not keep the
    // remaining rows from being checked.
    auto check = [&](const Case& c) {
      SCOPED_TRACE(c.tag);
      std::vector<GameObject*> tagged = built.scene->FindGameObjectsWithTag(c.tag);
      ASSERT_FALSE(tagged.empty()) << "no active object carries it";
      // Several video panels may carry their tag at once; the other tags checked here must sit on
      // exactly one object.
      if (std::string_view(c.tag) != tags::kVideoPrefab) {
        EXPECT_EQ(tagged.size(), 1u) << "a lookup would take whichever comes first";
      }
      for (GameObject* o : tagged) EXPECT_TRUE(c.carries(*o)) << o->Path() << " lacks its partner";
    };
    // The two tags skipped here belong to objects that come later. The row for comments serves the
    // coverage check above, and the one for video panels is checked after Start.
    for (const Case& c : cases)
      if (std::string_view(c.tag) != tags::kVideoPrefab && std::string_view(c.tag) != tags::kComment)
        check(c);
    built.Start();
    // Index 3 is the row of kVideoPrefab, so a row inserted above it moves this number.
    check(cases[3]);
  }
}

TEST(GameSceneTest, EveryButtonHasAHandlerAndEveryPathIsItsOwn) {
  for (int height : kScreenHeights) {
    SCOPED_TRACE(height);
    BuiltScene built(height);
    ASSERT_TRUE(built.scene);
    // Templates make objects later: wait for an offer in the inbox and a flying bonus on screen.
    ASSERT_TRUE(built.RunUntil(
        [&] {
          // Both must exist at the same moment, so that the walk below meets the copies made from
          // both templates.
          return built.scene->FindObjectOfType<DealObject>() && built.scene->FindObjectOfType<FlyingBonus>();
        },
        320));
    std::map<std::string, int> paths;
    int buttons = 0;
    EveryObject(built.scene->Root(), [&](GameObject& o) {
      // Two objects with equal paths could not be told apart by a lookup by path, so each path
      // must be counted once.
      ++paths[o.Path()];
      for (Button* button : o.GetComponents<Button>()) {
        ++buttons;
        EXPECT_FALSE(button->onClick.empty()) << o.Path() << " does nothing when pressed";
      }
    });
    // Guards against a walk that finds next to nothing and so passes without checking.
    EXPECT_GT(buttons, 20);
    for (const auto& [path, count] : paths) EXPECT_EQ(count, 1) << path;
    for (const Log::Line& line : built.log.Lines()) EXPECT_NE(line.level, Log::Level::Error) << line.text;
  }
}

TEST(GameSceneTest, OfferNamesStayApartAfterASignedOne) {
  BuiltScene built(1920);
  ASSERT_TRUE(built.scene);
  auto& deals = *built.scene->FindWithTag(tags::kDeals)->GetComponent<DealsContainer>();
  deals.AddDeal();
  deals.AddDeal();
  ASSERT_EQ(deals.listOfDeals.size(), 2u);
  // Enough money that the price does not decide whether the offer can be signed.
  built.scene->FindWithTag(tags::kGameManager)->GetComponent<SaveScript>()->money = 1e9f;
  deals.listOfDeals.front()->SignDeal();
  built.scene->Step(kFrame);
  // Added after one offer was signed, which is when numbering by the list's length would clash:
  // with two offers and one gone, the next would be number 2 again.
  deals.AddDeal();
  built.scene->Step(kFrame);
  std::set<std::string> names;
  for (DealObject* d : deals.listOfDeals) names.insert(d->Object().name);
  // A set keeps equal names once, so a clash makes it smaller than the list.
  EXPECT_EQ(names.size(), deals.listOfDeals.size());
}

// The top bar's layout lives in the scene; the bars' component only applies it.
TEST(GameSceneTest, TopBarTakesTheCompactLayoutOnTallScreens) {
  struct Case {
    int height;
    float scale, bottomY, leftX, rightX;
  };
  // The second row is the compact layout: both panels at 0.85 of their size, the bottom one moved
  // down by 180, and the items of the card drawn in towards its middle.
  const Case cases[] = {{1920, 1, 0, -385, 440}, {2340, 0.85f, -180, -309, 375.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    BuiltScene built(c.height);
    ASSERT_TRUE(built.scene);
    GameObject& hud = *built.scene->Root().Find("Canvas/Hud");
    const Vec3 scale{c.scale, c.scale, c.scale};
    EXPECT_EQ(hud.Find("TopPanel")->transform.localScale, scale);
    EXPECT_EQ(hud.Find("BottomPanel")->transform.localScale, scale);
    EXPECT_EQ(hud.Find("BottomPanel")->transform.localPosition.y, c.bottomY);
    GameObject& card = *hud.Find("TopPanel/Status");
    struct Button {
      const char* name;
      const char* tap;
      float x;
    };
    for (const Button& b : {Button{"Revenue", "RevenueTap", c.leftX}, Button{"Rate", "RateTap", c.leftX},
                            Button{"LevelBadge", "LevelTap", c.rightX}}) {
      SCOPED_TRACE(b.name);
      EXPECT_EQ(card.Find(b.name)->transform.localPosition.x, b.x);
      // The tap area is a separate object from the picture it belongs to, so the two positions
      // must agree or presses would land beside what is drawn.
      EXPECT_EQ(card.Find(b.tap)->transform.localPosition, card.Find(b.name)->transform.localPosition);
    }
  }
}

// From 16:9 to 21:9 the top card, the salary line and the lists keep one column: the same proportions
// to each other on every shape, the line and the rows inside the card's width, and the bottom bar (drawn
// smaller on tall screens) still reaching both edges of the screen.
TEST(GameSceneTest, BarsLinesAndListsShareOneColumnOnEveryShape) {
  for (int height : {1920, 2160, 2340, 2400}) {
    SCOPED_TRACE(height);
    BuiltScene built(height);
    ASSERT_TRUE(built.scene);
    GameObject& root = built.scene->Root();
    // A missing object is reported and yields an empty rectangle, so the later comparisons fail
    // too instead of following a null pointer.
    auto drawn = [&](const char* path) {
      GameObject* o = root.Find(path);
      EXPECT_NE(o, nullptr) << path;
      return o ? ScreenRectOf(*built.scene, *o) : RectF{};
    };
    RectF card = drawn("Canvas/Hud/TopPanel/Status");
    RectF pill = drawn("Canvas/Game/Home/Salary");
    RectF row = drawn("Canvas/Game/UpgradesPage/List/Content/Row0/Card");
    // Ratios are compared, not widths, because the card shrinks on tall screens. With a card drawn
    // 884 wide, the line must be 867 wide and the row 850.
    EXPECT_NEAR(pill.w / card.w, 1020.f / 1040, 0.001f);
    EXPECT_NEAR(row.w / card.w, 1000.f / 1040, 0.001f);
    for (RectF inside : {pill, row}) {
      EXPECT_GT(inside.x, card.x);
      EXPECT_LT(inside.x + inside.w, card.x + card.w);
      EXPECT_NEAR(inside.x + inside.w / 2, 540, 0.5f) << "centred";
    }
    RectF bar = drawn("Canvas/Hud/BottomPanel/BottomBar");
    // Not every shape has a backing behind the bar; without one, the bar itself has to reach the
    // edges.
    RectF backing = root.Find("Canvas/Hud/BottomPanel/BottomBar/Backing")
                        ? drawn("Canvas/Hud/BottomPanel/BottomBar/Backing")
                        : bar;
    // Half a pixel of slack on each side allows for rounding: from 0.5 at most to 1079.5 at least.
    EXPECT_LE(backing.x, 0.5f);
    EXPECT_GE(backing.x + backing.w, 1079.5f);
    EXPECT_GE(backing.y + backing.h, static_cast<float>(height) - 0.5f) << "down to the screen's foot";
    EXPECT_LE(pill.y + pill.h, bar.y) << "the line clears the bar";
  }
}

// No text of any page or window draws below the caption size, on any screen shape and in either
// language; a long text that shrinks to fit counts at the size it shrinks to. The two bars are the one
// exception on tall screens: the layout rules draw them at 0.85 of their size there.
TEST(GameSceneTest, NoTextDrawsBelowTheCaptionSize) {
  constexpr float kCaption = 26;
  EstimatedMeasure measure;
  for (int height : {1920, 2160, 2340, 2400}) {
    for (int language : {0, 1}) {
      SCOPED_TRACE(std::to_string(height) + (language ? " Polish" : " English"));
      BuiltScene built(
          height, [&](Content&) {}, false);
      ASSERT_TRUE(built.scene);
      // Set before Start, so the first frame already runs in this language.
      built.prefs.SetInt("language", language);
      built.Start();
      // Puts an offer in the inbox, so that the texts of a copied template are measured as well.
      built.scene->FindWithTag(tags::kDeals)->GetComponent<DealsContainer>()->AddDeal();
      built.scene->Step(kFrame);
      int texts = 0;
      // Multiplies the scales on the way down, so `scale` is the object's size on the screen
      // relative to its own. `bar` stays true for everything below either panel. Nothing asks
      // whether an object is active, so closed windows are measured too.
      std::function<void(GameObject&, float, bool)> visit = [&](GameObject& o, float scale, bool bar) {
        scale *= o.transform.localScale.x;
        bar = bar || o.name == "TopPanel" || o.name == "BottomPanel";
        // In whole numbers this says height > 2160: at 2160 the texts of the bars are still
        // checked, at 2340 and 2400 they are left out.
        if (const Text* text = o.GetComponent<Text>(); text && !(bar && height * 10 > 1080 * 20)) {
          ++texts;
          float size = text->fontSize;
          float width = measure.Width(text->text, size, text->bold);
          // A text of size 30 that measures 300 in a box 240 wide counts as 30 * 240 / 300 = 24,
          // which is below the caption size.
          if (text->shrinkToFit && !text->wrap && width > o.transform.sizeDelta.x)
            size *= o.transform.sizeDelta.x / width;
          EXPECT_GE(size * scale, kCaption - 0.01f) << o.Path() << " \"" << text->text << "\"";
        }
        for (const auto& child : o.Children()) visit(*child, scale, bar);
      };
      visit(built.scene->Root(), 1, false);
      EXPECT_GT(texts, 50);
    }
  }
}

TEST(GameSceneTest, PanelsTakeTheirAddressesFromTheSettings) {
  BuiltScene built(1920, [](Content& content) {
    content.clipCreditsUrl = "https://clips.test/home";
    content.storePageUrl = "https://store.test/plinkora";
  });
  ASSERT_TRUE(built.scene);
  // Copied straight from the prefab with no video bound, so the panel still holds the addresses
  // the settings gave it.
  GameObject& copy = built.scene->Instantiate(VideoPanelPrefab(*built.scene, *built.content), nullptr, {});
  auto* panel = copy.GetComponent<VideoObject>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->link, "https://clips.test/home") << "until a clip is bound";
  EXPECT_EQ(panel->storePage, "https://store.test/plinkora");
}

}  // namespace
}  // namespace plk
