/*
 * Runs the composer window inside the full game scene and checks when a video may be published,
 * what it costs and how the window shows it. Most tests set the text, the chosen category and the
 * money, call Publish or tap its button, then compare the save and the widgets. Publish checks
 * these three itself, while the button's look is read only after a frame has run. Where layout
 * matters, taps and drags go by screen position.
 */
#include "create/VideoHandler.h"

#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "create/VidChoose.h"
#include "game/SaveScript.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/Image.h"
#include "platform/core/InputField.h"
#include "platform/core/Text.h"
#include "tests/support/GameFixture.h"
#include "ui/ShortNotice.h"

namespace plk {
namespace {

class ComposerTest : public GameFixture {
 protected:
  // Set in the constructor because googletest runs it before SetUp, where the game starts. With no
  // starting video the first price is 0, which the price test counts on.
  ComposerTest() { startWithVideo = false; }
  VideoHandler& Composer() { return *composer; }
  void SetUp() override {
    GameFixture::SetUp();
    composer = scene->FindObjectOfType<VideoHandler>();
    ASSERT_NE(composer, nullptr);
  }
  void Open() {
    composer->VideoIn();
    Frames(1);
  }
  VideoHandler* composer = nullptr;
};

TEST_F(ComposerTest, PriceGrowsWithTheNumberOfVideos) {
  // Entry i is the price with i videos in the save: the first is free, the second costs 300, the
  // sixth 2500. Each pass checks before it adds, and no frame runs in the loop, so the label must
  // be current without one.
  const float want[] = {0, 300, 1000, 1500, 2000, 2500};
  for (float price : want) {
    SCOPED_TRACE(price);
    EXPECT_FLOAT_EQ(Composer().Cost(), price);
    EXPECT_EQ(Composer().cost_t->text, "$" + std::to_string(static_cast<int>(price)));
    Save().AddVideo(Video(0, 0, 0, 0, 0, "", false, 0));
  }
}

TEST_F(ComposerTest, PublishingNeedsFiveCharactersACategoryAndTheMoney) {
  Open();
  Save().money = 1000;
  struct Case {
    const char* name;
    const char* text;
    int type;
    bool publishes;
  };
  // The rows share one save, so their order counts: two refusals leave it empty and the third
  // publishes the free first video. "żółć" and "żółty" both take eight bytes in UTF-8 but have
  // four and five characters, so only a count of characters tells them apart.
  const Case cases[] = {
      {"nothing chosen", "hello", 1000000, false},
      {"four characters", "żółć", 0, false},
      {"five characters", "żółty", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t before = Save().videos.size();
    Composer().choosed_type = c.type;
    Composer().inptf->SetText(c.text);
    Composer().Publish();
    EXPECT_EQ(Save().videos.size(), before + (c.publishes ? 1 : 0));
  }
  EXPECT_EQ(Composer().inptf->text, "") << "emptied after publishing";
  EXPECT_EQ(Composer().choosed_type, 0) << "the category stays chosen";
  EXPECT_EQ(Save().videos.back()->Description, "żółty");
  EXPECT_EQ(Save().videos.back()->Type, 0);
  EXPECT_FALSE(Save().videos.back()->IsFollowed);
  EXPECT_EQ(Composer().cost_t->text, "$300");
  EXPECT_EQ(Save().TotalVideos(), 1);
}

TEST_F(ComposerTest, MoneyExactlyThePricePublishesAndLeavesNothing) {
  Save().AddVideo(Video(0, 0, 0, 0, 0, "", false, 0));
  // With one video in the save the next costs 300, so money and price are equal and the comparison
  // has to include equality.
  Save().money = 300;
  Composer().choosed_type = 0;
  Composer().inptf->SetText("exact money");
  Composer().Publish();
  EXPECT_EQ(Save().videos.size(), 2u);
  EXPECT_FLOAT_EQ(Save().money, 0);
  // Publishing emptied the text but kept the category, so a valid text is typed again; now only
  // the money, 0 against a price of 1000, stands in the way.
  Composer().inptf->SetText("no money left");
  Composer().Publish();
  EXPECT_EQ(Save().videos.size(), 2u);
}

TEST_F(ComposerTest, PublishButtonFollowsTheTextTheCategoryAndTheMoney) {
  Open();
  Composer().inptf->SetText("");
  Frames(1);
  EXPECT_FALSE(Composer().PublishButton->interactable);
  EXPECT_TRUE(Composer().imagePublishDisabler->ActiveSelf());
  Composer().choosed_type = 0;
  // The button is laxer than Publish itself: one character enables it, while Publish still demands
  // five. The first video is free, so money plays no part yet.
  Composer().inptf->SetText("a");
  Frames(1);
  EXPECT_TRUE(Composer().PublishButton->interactable) << "one character already offers it";
  EXPECT_FALSE(Composer().imagePublishDisabler->ActiveSelf());
  EXPECT_EQ(Composer().inputfield_counter->text, "1/80");
  // A video in the save raises the price from 0 to 300, so 299 falls one short while text and
  // category stay as they were.
  Save().AddVideo(Video(0, 0, 0, 0, 0, "", false, 0));
  Save().money = 299;
  Frames(1);
  EXPECT_FALSE(Composer().PublishButton->interactable) << "the threshold is the price";
}

// A channel keeps at most 100,000 videos (a longer one would not load at the next start): the last one
// publishes, then Publish looks unavailable and a player's tap on it says why, taking no money and
// leaving the typed text.
TEST_F(ComposerTest, PublishingStopsAtAHundredThousandVideosAndSaysWhy) {
  for (int i = 0; i < 99999; ++i) Save().AddVideo(Video(0, 0, 0, 0, 0, "", false, 0));
  Save().money = 1e11f;
  Open();
  Composer().choosed_type = 0;
  Composer().inptf->SetText("the last one");
  Composer().Publish();
  ASSERT_EQ(Save().videos.size(), 100000u);
  EXPECT_EQ(Save().videos.back()->Description, "the last one");
  Composer().VideoIn();
  Seconds(0.5);  // let the sheet slide in
  Composer().inptf->SetText("one too many");
  Frames(1);
  EXPECT_FALSE(Composer().PublishButton->interactable);
  EXPECT_TRUE(Composer().imagePublishDisabler->ActiveSelf());
  const float money = Save().money;
  // A tap by screen position goes the way a player's does and must be answered although the button
  // is not interactable; calling Publish would not show that.
  scene->Tap(ScreenRectOf(*scene, Composer().PublishButton->Object()).Center());
  Frames(1);
  EXPECT_EQ(Save().videos.size(), 100000u);
  EXPECT_EQ(Save().money, money);
  EXPECT_EQ(Composer().inptf->text, "one too many");
  auto* notice = scene->FindObjectOfType<ShortNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->Showing());
  EXPECT_EQ(notice->line->text, Localize(content->TextPair("notice_channel_full"), prefs));
}

TEST_F(ComposerTest, EveryTileShowsItsCategorysNameInThePlayersLanguage) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    // The language is set before Reload so the new scene starts with it. The composer found in
    // SetUp belonged to the old scene and has to be looked up again.
    prefs.SetInt("language", language);
    Reload();
    composer = scene->FindObjectOfType<VideoHandler>();
    ASSERT_NE(composer, nullptr);
    Open();
    auto tiles = scene->FindObjectsOfType<VidChoose>();
    ASSERT_EQ(tiles.size(), Composer().vids.size());
    for (VidChoose* tile : tiles) {
      ASSERT_NE(tile->name_text, nullptr);
      EXPECT_EQ(tile->name_text->text, Composer().vids[static_cast<std::size_t>(tile->type)].name[language]);
    }
  }
}

TEST_F(ComposerTest, TilesComeInOrderOfRequiredLevel) {
  // A composer of its own, with levels 3, 0, 3, 1 for categories 0 to 3.
  GameObject& window = scene->CreateObject("OtherComposer");
  GameObject& strip = window.CreateChild("Strip");
  VideoHandler& other = window.AddComponent<VideoHandler>();
  other.Content = &strip;
  for (int level : {3, 0, 3, 1}) other.vids.push_back(VideoToChoose{"", "", level, {1080, 1920}, "", {}});
  std::vector<int> order;
  // Tiles are made through this hook in the frame below, so the strip, the categories and the hook
  // must be set before it. The tile needs a VidChoose, since its type is read back from there.
  other.ChooseVidPrefab = [&](GameObject& parent) -> GameObject& {
    GameObject& tile = parent.CreateChild("Tile");
    tile.AddComponent<VidChoose>();
    return tile;
  };
  Frames(1);
  for (const auto& tile : strip.Children()) order.push_back(tile->GetComponent<VidChoose>()->type);
  // Levels 0 and 1 put categories 1 and 3 first; 0 and 2 both need level 3 and keep their own
  // order.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
}

TEST_F(ComposerTest, LockedTilesUnlockWhenTheWindowOpensAfterALevelUp) {
  auto tiles = scene->FindObjectsOfType<VidChoose>();
  ASSERT_FALSE(tiles.empty());
  Open();
  VidChoose* locked = nullptr;
  for (VidChoose* t : tiles)
    if (t->requiredLevel > Save().level) locked = t;
  ASSERT_NE(locked, nullptr) << "the content has a tile above level 1";
  EXPECT_FALSE(locked->button->interactable);
  EXPECT_TRUE(locked->locker->ActiveSelf());
  // Raised to exactly the required level, which is already enough to unlock.
  Save().level = locked->requiredLevel;
  EXPECT_FALSE(locked->button->interactable) << "evaluated again only at the next opening";
  Open();
  EXPECT_TRUE(locked->button->interactable);
  EXPECT_FALSE(locked->locker->ActiveSelf());
}

TEST_F(ComposerTest, SelectingATileColoursItAndNoOther) {
  auto tiles = scene->FindObjectsOfType<VidChoose>();
  ASSERT_GE(tiles.size(), 2u);
  // Select passes the tile's type to the composer and gives its background the colour c[1];
  // choosing another tile must set the earlier one back to c[0].
  tiles[1]->Select();
  EXPECT_EQ(Composer().choosed_type, tiles[1]->type);
  EXPECT_EQ(tiles[1]->background->color, tiles[1]->c[1]);
  EXPECT_EQ(tiles[0]->background->color, tiles[0]->c[0]);
  tiles[0]->Select();
  EXPECT_EQ(tiles[1]->background->color, tiles[1]->c[0]);
}

TEST_F(ComposerTest, WindowHidesTwoSecondsAfterStartAndHalfASecondAfterClosing) {
  Seconds(2.1);
  EXPECT_FALSE(Composer().Object().ActiveSelf());
  Composer().VideoIn();
  EXPECT_TRUE(Composer().Object().ActiveSelf());
  Composer().VideoOut();
  // This point, 0.45 s after closing, and the next, 0.55 s, lie on either side of the half second.
  Seconds(0.45);
  EXPECT_TRUE(Composer().Object().ActiveSelf());
  Seconds(0.1);
  EXPECT_FALSE(Composer().Object().ActiveSelf());
}

// The composer on a channel that keeps its files, as after a kill right after publishing.
class ComposerOnDiskTest : public ComposerTest {
 protected:
  ComposerOnDiskTest() { saveFiles = true; }
};

TEST_F(ComposerOnDiskTest, PublishingStoresTheVideoAndThePaidPriceTogether) {
  Save().AddVideo(Video(0, 0, 0, 0, 0, "first", false, 0));
  Save().money = 1000;
  // Saving first puts 1000 and one video in the store, so the 700 and the two videos read below
  // must come from the save that Publish makes.
  ASSERT_TRUE(Save().Save());
  Open();
  Composer().choosed_type = 0;
  Composer().inptf->SetText("second one");
  Composer().Publish();
  ASSERT_EQ(Save().videos.size(), 2u);
  // The store holds what the last save wrote (a kill now saves nothing more): the price is in it.
  EXPECT_FLOAT_EQ(prefs.GetFloat("money"), 700) << "the price of the second video is saved too";
  EXPECT_EQ(prefs.GetInt("videos"), 2);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// A player at the highest level drags the category strip as far as it goes and taps the last tile:
// the strip's end follows the number of tiles, so the last category is in reach and in full view.
TEST_F(ComposerTest, TheStripScrollsToItsLastTileWhichCanBeChosen) {
  // High enough to unlock the last tile, which would otherwise refuse the tap at the end.
  Save().level = 99;
  Open();
  Frames(30);
  GameObject& strip = *scene->Root().Find("Canvas/Composer/Sheet/Strip");
  const RectF view = ScreenRectOf(*scene, strip);
  std::vector<VidChoose*> tiles;
  for (const auto& child : Composer().Content->Children())
    if (auto* tile = child->GetComponent<VidChoose>()) tiles.push_back(tile);
  ASSERT_GE(tiles.size(), 15u);
  // Drags of the width of the strip, leftwards, more than enough to reach the end.
  std::string script;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // A drag starts every 12 frames, so 15 tiles give starts at 0, 12 and so on up to 168.
    const long at = static_cast<long>(i) * 12;
    script += std::to_string(at) + " drag " + std::to_string(view.x + view.w - 20) + " " +
              std::to_string(view.Center().y) + " " + std::to_string(view.x + 20) + " " +
              std::to_string(view.Center().y) + " 10\n";
  }
  std::string error;
  auto parsed = InputScript::Parse(script, error);
  ASSERT_TRUE(parsed) << error;
  // Input is applied before the step that handles it, and five frames past the script let the
  // strip take in the last drag.
  for (long f = 0; f <= parsed->LastFrame() + 5; ++f) {
    ASSERT_TRUE(parsed->Apply(f, *scene, {}, error)) << error;
    scene->Step(kFrame);
  }
  VidChoose& last = *tiles.back();
  const RectF shown = ScreenRectOf(*scene, last.Object());
  EXPECT_LE(shown.x + shown.w, view.x + view.w + 1) << "the last tile is not cut off";
  EXPECT_GE(shown.x, view.x) << "it is wholly in view";
  // Without this check a strip wide enough for all its tiles would pass without scrolling.
  const RectF first = ScreenRectOf(*scene, tiles.front()->Object());
  EXPECT_LT(first.x + first.w, view.x) << "and the strip went past the first ones";
  scene->Tap(shown.Center());
  Frames(2);
  EXPECT_EQ(Composer().choosed_type, last.type);
}

}  // namespace
}  // namespace plk

namespace plk {
namespace {

// Publish refused: the line that says why stands clear of the window's two buttons.
TEST_F(ComposerTest, TheNoticeOfARefusedPublishCoversNeitherButton) {
  Open();
  Frames(30);
  GameObject& cancel = *scene->Root().Find("Canvas/Composer/Sheet/Cancel");
  GameObject& publish = *scene->Root().Find("Canvas/Composer/Sheet/Publish");
  scene->Tap(ScreenRectOf(*scene, publish).Center());
  Frames(2);
  auto* notice = scene->FindObjectOfType<ShortNotice>();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->Showing()) << "no category chosen: the tap is refused with a reason";
  const RectF line = ScreenRectOf(*scene, *notice->banner);
  for (GameObject* button : {&cancel, &publish}) {
    SCOPED_TRACE(button->name);
    const RectF b = ScreenRectOf(*scene, *button);
    // Two rectangles are apart when one ends before the other begins on either axis: a line from
    // 100 to 140 down clears a button that starts at 150. Edges that just touch count as
    // overlapping.
    const bool apart =
        line.y + line.h < b.y || b.y + b.h < line.y || line.x + line.w < b.x || b.x + b.w < line.x;
    EXPECT_TRUE(apart);
  }
  EXPECT_LE(line.y + line.h, static_cast<float>(scene->screen.height)) << "on screen";
}

}  // namespace
}  // namespace plk
