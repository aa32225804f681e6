#include "ui/PrivacyPolicyUI.h"

#include <gtest/gtest.h>

#include "platform/core/Animator.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"
#include "ui/tutorial.h"

namespace plk {
namespace {

class PrivacyTest : public GameFixture {
 protected:
  PrivacyTest() {
    firstRun = true;
    startWithVideo = false;
    saveFiles = true;
  }
  PrivacyPolicyUI* Window() { return scene->FindObjectOfType<PrivacyPolicyUI>(); }
  float StartWindow() {
    return scene->FindObjectOfType<tutorial>()->startTut->GetComponent<Animator>()->GetFloat("isOpened");
  }
};

TEST_F(PrivacyTest, TheFirstStartAsksAndNothingElseOpensUntilAccepted) {
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->IsOpen());
  Seconds(5);
  EXPECT_TRUE(Window()->IsOpen()) << "it stays until accepted";
  EXPECT_EQ(StartWindow(), 0.f);
  // A tap on the game behind it reaches nothing.
  Click("Canvas/Hud/BottomPanel/BottomBar/Upgrades");
  EXPECT_EQ(scene->FindObjectOfType<PanelHandler>()->p, PanelHandler::panel::home);
  scene->Key("Escape");
  Frames(1);
  EXPECT_TRUE(Window()->IsOpen()) << "Escape does not dismiss it";
  scene->Key("2");
  Frames(1);
  EXPECT_EQ(scene->FindObjectOfType<PanelHandler>()->p, PanelHandler::panel::home) << "nor does a page key";

  Click("Accept");
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy", 0), 1);
  EXPECT_FALSE(Window()->IsOpen());
  Frames(1);
  EXPECT_EQ(StartWindow(), 1.f) << "the language window opens in the frame after";
  scene->Key("5");
  Frames(1);
  EXPECT_EQ(scene->FindObjectOfType<PanelHandler>()->p, PanelHandler::panel::home)
      << "it waits for a language";
  Seconds(2.1);
  EXPECT_EQ(Window(), nullptr) << "hidden two seconds after closing";
}

TEST_F(PrivacyTest, AnAcceptedPolicyNeverOpensAgain) {
  Click("Accept");
  Reload();
  ASSERT_NE(Window(), nullptr);
  EXPECT_FALSE(Window()->IsOpen());
  Seconds(2.1);
  EXPECT_EQ(Window(), nullptr);
}

// The link opens the shipped page of the player's language as a local file, which works offline.
TEST_F(PrivacyTest, ItsLinkOpensTheShippedPageOfThePlayersLanguage) {
  Click("Canvas/PrivacyWindow/Sheet/Policy");
  prefs.SetInt("language", 1);
  Click("Canvas/PrivacyWindow/Sheet/Policy");
  const std::string content = PLINKORA_CONTENT_DIR;
  EXPECT_EQ(services.urls.opened,
            (std::vector<std::string>{UrlOpener::FileAddress(content + "/privacy/en.html"),
                                      UrlOpener::FileAddress(content + "/privacy/pl.html")}));
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy", 0), 0) << "reading is not accepting";
}

}  // namespace
}  // namespace plk
