/*
 * Plays the whole game scene through GameFixture and checks the one-line notice: how long a line
 * stays, that a refused tap names its reason and changes nothing, and that a control able to act
 * stays silent. The composer is looked up once in SetUp and the pointer is shared by the helpers,
 * so a test that reloads the scene has to look it up again. The table of refusals runs in a single
 * scene, one case after another, and the loop clears the composer and the notice between them.
 */
#include "ui/ShortNotice.h"

#include <gtest/gtest.h>

#include <functional>

#include "create/VidChoose.h"
#include "create/VideoHandler.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Video.h"
#include "platform/core/Button.h"
#include "platform/core/DrawList.h"
#include "platform/core/InputField.h"
#include "platform/core/Text.h"
#include "shop/DealObject.h"
#include "shop/DealsContainer.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"

namespace plk {
namespace {

class ShortNoticeTest : public GameFixture {
 protected:
  ShortNotice& Notice() { return *scene->FindObjectOfType<ShortNotice>(); }
  bool Showing() { return Notice().Showing(); }
  std::string Line() { return Notice().line->text; }
  // Resolved through the current prefs, so an expectation follows the language in force when it is
  // read.
  std::string Say(const char* key) { return Localize(content->TextPair(key), prefs); }
  // A player's tap on the centre of `object`, then one frame.
  void TapOn(const GameObject& object) {
    scene->Tap(ScreenRectOf(*scene, object).Center());
    Frames(1);
  }
  void SetUp() override {
    GameFixture::SetUp();
    // Found while it is active; the composer hides itself when closed.
    composer = scene->FindObjectOfType<VideoHandler>();
    ASSERT_NE(composer, nullptr);
  }
  VideoHandler& Composer() { return *composer; }
  VideoHandler* composer = nullptr;
  void OpenComposer() {
    Composer().VideoIn();
    Seconds(0.5);  // let the sheet slide in
  }
  GameObject& PublishButton() { return Composer().PublishButton->Object(); }
  GameObject& Withdraw() { return *scene->Root().Find("Canvas/Game/Home/Salary/Withdraw"); }
  VidChoose& Tile(int type) {
    for (VidChoose* tile : scene->FindObjectsOfType<VidChoose>())
      if (tile->type == type) return *tile;
    throw std::runtime_error("no tile");
  }
};

TEST_F(ShortNoticeTest, ALineShowsForAWhileAndANewOneReplacesIt) {
  ASSERT_NE(scene->FindObjectOfType<ShortNotice>(), nullptr);
  EXPECT_FALSE(Showing());
  Notice().Show("first");
  Seconds(1.5);
  EXPECT_TRUE(Showing());
  EXPECT_EQ(Line(), "first");
  // A line is gone after 2.5 seconds, as the last wait below shows for the second one; still
  // showing at 3.0 means the time was restarted, not continued.
  Notice().Show("second");
  Seconds(1.5);
  EXPECT_TRUE(Showing()) << "a new line starts its time afresh";
  EXPECT_EQ(Line(), "second");
  Seconds(1);
  EXPECT_FALSE(Showing());
  Notice().Show("");
  EXPECT_FALSE(Showing()) << "nothing to say shows nothing";
}

// Every control that cannot act right now answers a tap with its reason, and does nothing else.
TEST_F(ShortNoticeTest, RefusedTapsSayWhy) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<GameObject&()> control;
    std::function<std::string()> want;
  };
  // The three lambdas run in order inside the loop: arrange puts the scene in place, control finds
  // an object that may exist only after that, and want reads its text after the tap.
  const Case cases[] = {
      {"publishing without a category",
       [&] {
         OpenComposer();
         Composer().choosed_type = Video::kNoCategory;
         Composer().inptf->SetText("a long description");
       },
       [&]() -> GameObject& { return PublishButton(); }, [&] { return Say("notice_category"); }},
      {"publishing a four-character description",
       [&] {
         OpenComposer();
         Composer().choosed_type = 0;
         // Four characters but eight bytes in UTF-8, so a length check that counted bytes would
         // let it through.
         Composer().inptf->SetText("żółć");
         // Ample money leaves the description as the remaining reason to refuse.
         Save().money = 1e6f;
       },
       [&]() -> GameObject& { return PublishButton(); }, [&] { return Say("notice_description"); }},
      {"publishing without the money",
       [&] {
         OpenComposer();
         Composer().choosed_type = 0;
         Composer().inptf->SetText("hello world");
         Save().money = 10;
       },
       [&]() -> GameObject& { return PublishButton(); }, [&] { return Say("notice_money") + "$300"; }},
      {"a locked category",
       [&] {
         // The level drops before the composer opens; the tile of type 1 then asks for level 1.
         Save().level = 0;
         OpenComposer();
       },
       [&]() -> GameObject& { return Tile(1).Object(); }, [&] { return Say("notice_level") + "1"; }},
      {"a locked upgrade",
       [&] {
         Save().level = 1;
         scene->FindObjectOfType<PanelHandler>()->ClickUpgrades();
         Frames(2);
       },
       [&]() -> GameObject& { return Save().upgrades[2]->b[0]->Object(); },
       [&] { return Say("notice_level") + "2"; }},
      {"a deal without the money",
       [&] {
         scene->FindObjectOfType<PanelHandler>()->ClickDeals();
         scene->FindObjectOfType<DealsContainer>()->AddDeal();
         // With nothing in hand the deal is out of reach; the expected text borrows the price the
         // deal itself shows.
         Save().money = 0;
         Frames(2);
       },
       [&]() -> GameObject& { return scene->FindObjectOfType<DealObject>()->b->Object(); },
       [&] { return Say("notice_money") + scene->FindObjectOfType<DealObject>()->costText->text; }},
      {"withdrawing with no salary",
       [&] {
         scene->FindObjectOfType<PanelHandler>()->ClickHome();
         Panel().v->ViewsUnWithdrawed = 0;
         Frames(2);
       },
       [&]() -> GameObject& { return Withdraw(); }, [&] { return Say("notice_salary"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    // Taken after arrange, which itself sets the money, so the comparison covers the tap alone.
    std::size_t videos = Save().videos.size();
    float money = Save().money;
    TapOn(c.control());
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Line(), c.want());
    EXPECT_EQ(Save().videos.size(), videos);
    EXPECT_FLOAT_EQ(Save().money, money);
    Composer().VideoOut();
    // Longer than a line stays; without the wait a leftover notice could satisfy the next case,
    // which is why the check after it ends the test.
    Seconds(3);
    ASSERT_FALSE(Showing());
  }
}

TEST_F(ShortNoticeTest, AControlThatCanActSaysNothing) {
  OpenComposer();
  Composer().choosed_type = 0;
  Composer().inptf->SetText("hello world");
  // 1000 covers the $300 that the refusal case above names as the price.
  Save().money = 1000;
  std::size_t videos = Save().videos.size();
  TapOn(PublishButton());
  EXPECT_EQ(Save().videos.size(), videos + 1);
  EXPECT_FALSE(Showing());
}

TEST_F(ShortNoticeTest, TheWithdrawButtonLooksUnavailableUntilThereIsASalary) {
  Panel().v->ViewsUnWithdrawed = 0;
  Frames(1);
  Button& withdraw = *Withdraw().GetComponent<Button>();
  EXPECT_FALSE(withdraw.interactable);
  TapVideo();
  EXPECT_TRUE(withdraw.interactable) << "one tap earns a salary to withdraw";
}

TEST_F(ShortNoticeTest, TheLineIsInThePlayersLanguage) {
  prefs.SetInt("language", 1);
  Reload();
  composer = scene->FindObjectOfType<VideoHandler>();  // the new scene's
  ASSERT_NE(composer, nullptr);
  OpenComposer();
  Composer().choosed_type = Video::kNoCategory;
  TapOn(PublishButton());
  // Compared with the raw second text of the pair, not through Say, which would share any mistake
  // of Localize.
  EXPECT_EQ(Line(), content->TextPair("notice_category")[1]);
}

}  // namespace
}  // namespace plk
