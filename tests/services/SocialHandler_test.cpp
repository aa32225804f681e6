#include "services/SocialHandler.h"

#include <gtest/gtest.h>

#include "platform/base/Random.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// Across many runs: a run either never shows the window, or shows it once, 60 to 119 seconds in, as
// its draws say; closed, it goes for good.
TEST(SocialHandler, OpensInThreeRunsOfElevenNeverBeforeAMinuteAndNeverTwice) {
  int shown = 0;
  int hidden = 0;
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE(seed);
    Log log;
    PlayerPrefs prefs;
    Scene scene(log, prefs, seed);
    GameObject& window = scene.CreateObject("PromotionWindow");
    Animator& anim = window.AddComponent<Animator>();
    SocialHandler& promo = window.AddComponent<SocialHandler>();
    promo.anim = &anim;
    scene.Begin();
    // The window's draws are the scene's first: 0 to 10 (8 and up show it), then the delay.
    Random replay(seed);
    bool shows = replay.Range(0, 10) >= 8;
    int delay = shows ? replay.Range(60, 119) : 0;

    // Seconds since the frame the scene started in (its first).
    double openedAt = -1;
    double startedAt = -1;
    int opens = 0;
    bool wasOpen = false;
    for (int second = 1; second <= 300; ++second) {
      scene.Step(1);
      if (startedAt < 0) startedAt = scene.Time();
      SocialHandler* current = scene.FindObjectOfType<SocialHandler>();
      bool open = current && current->anim->GetBool("isOpened");
      if (open && !wasOpen) {
        ++opens;
        openedAt = scene.Time() - startedAt;
        current->CloseUI();  // the player closes it at once
      }
      wasOpen = open;
    }
    EXPECT_LE(opens, 1);
    EXPECT_EQ(scene.FindObjectOfType<SocialHandler>(), nullptr) << "hidden or removed after closing";
    if (shows) {
      ++shown;
      EXPECT_EQ(openedAt, delay);
      EXPECT_GE(openedAt, 60);
      EXPECT_LE(openedAt, 119);
    } else {
      ++hidden;
      EXPECT_EQ(opens, 0);
    }
  }
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, shown);
}

// A run whose draw shows the window, in the whole game scene.
class PromotionTest : public GameFixture {
 protected:
  void SetUp() override {
    for (settings.seed = 1;; ++settings.seed) {
      GameFixture::SetUp();
      if (scene->FindObjectOfType<SocialHandler>()) return;
      ASSERT_LT(settings.seed, 200u) << "no seed shows the promotion window";
    }
  }
  SocialHandler& Promo() { return *scene->FindObjectOfType<SocialHandler>(); }
};

// Shipped, "Rate us" opens the game's page in the software centre and the two links without an address
// are not offered; configured, each opens its own.
TEST_F(PromotionTest, ItsButtonsOpenTheStoreLinksAndClosingRemovesIt) {
  EXPECT_EQ(content->rateUsUrl, "appstream://example.plinkora.Plinkora") << "the metainfo's id";
  EXPECT_GE(Promo().Delay(), 60);
  Frames(static_cast<int>(Promo().Delay()) - 3, 1.0);
  EXPECT_FALSE(Promo().anim->GetBool("isOpened"));
  Frames(4, 1.0);
  ASSERT_TRUE(Promo().anim->GetBool("isOpened"));
  EXPECT_FALSE(Promo().isTicking);
  Seconds(0.5);
  Click("RateUs");
  EXPECT_EQ(scene->Root().Find("Canvas/PromotionWindow/Sheet/MoreGames")->ActiveSelf(),
            content->moreGamesUrl != "");
  EXPECT_EQ(scene->Root().Find("Canvas/PromotionWindow/Sheet/Sibling")->ActiveSelf(),
            content->siblingGameUrl != "");
  EXPECT_EQ(services.urls.opened, std::vector<std::string>{content->rateUsUrl});

  Promo().CloseUI();
  Frames(30);
  ASSERT_NE(scene->FindObjectOfType<SocialHandler>(), nullptr) << "it leaves after its closing animation";
  Frames(40);
  EXPECT_EQ(scene->FindObjectOfType<SocialHandler>(), nullptr);
  EXPECT_EQ(scene->Root().Find("Canvas/PromotionWindow"), nullptr);
}

class ConfiguredPromotionTest : public PromotionTest {
 protected:
  void SetUp() override {
    adjustContent = [](Content& c) {
      c.rateUsUrl = "";
      c.moreGamesUrl = "appstream://example.games.Other";
      c.siblingGameUrl = "https://games.example.org/sibling";
    };
    PromotionTest::SetUp();
  }
};

TEST_F(ConfiguredPromotionTest, EachButtonOpensItsAddressAndOneWithoutIsHidden) {
  Frames(static_cast<int>(Promo().Delay()) + 1, 1.0);
  Seconds(0.5);
  EXPECT_FALSE(scene->Root().Find("Canvas/PromotionWindow/Sheet/RateUs")->ActiveSelf());
  Click("MoreGames");
  Click("Sibling");
  EXPECT_EQ(services.urls.opened, (std::vector<std::string>{"appstream://example.games.Other",
                                                            "https://games.example.org/sibling"}));
}

}  // namespace
}  // namespace plk
