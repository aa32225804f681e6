/*
 * Plays the first start of the game up to the privacy window and the policy reader behind its
 * link, then tests the reader's HTML parsing separately. The window tests run a whole scene from
 * one fixture: they tap objects by name or path, let frames or seconds pass, and look at the
 * windows, the saved PrivacyPolicy key and the addresses handed to the desktop. Accepting writes
 * that key, and a reload must respect it. The parsing tests need no scene; they pass text to
 * PolicyReader::Read and inspect the title and sections it returns.
 */
#include "ui/PrivacyPolicyUI.h"

#include <gtest/gtest.h>

#include "platform/base/FileSystem.h"
#include "platform/core/Animator.h"
#include "platform/core/Text.h"
#include "platform/core/UrlOpener.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"
#include "ui/PolicyReader.h"
#include "ui/tutorial.h"

namespace plk {
namespace {

class PrivacyTest : public GameFixture {
 protected:
  // gtest constructs the fixture before it calls SetUp, so these flags are in place for any setup
  // done there.
  PrivacyTest() {
    firstRun = true;
    startWithVideo = false;
    saveFiles = true;
  }
  // Searches the scene again on each call, so it stays right after Reload. The tests expect null
  // once the window has been hidden, so dereference the result only while the window is known to
  // be there.
  PrivacyPolicyUI* Window() { return scene->FindObjectOfType<PrivacyPolicyUI>(); }
  // Reads the animator parameter that tells whether the language window is open: 0 is closed and 1
  // is open.
  float StartWindow() {
    return scene->FindObjectOfType<tutorial>()->startTut->GetComponent<Animator>()->GetFloat("isOpened");
  }
};

TEST_F(PrivacyTest, TheFirstStartAsksAndNothingElseOpensUntilAccepted) {
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->IsOpen());
  // Five seconds is well past the two-second hiding delay checked at the end, so a window that
  // closed by itself would be noticed here.
  Seconds(5);
  EXPECT_TRUE(Window()->IsOpen()) << "it stays until accepted";
  EXPECT_EQ(StartWindow(), 0.f);
  // A tap on the game behind it reaches nothing.
  Click("Canvas/Hud/BottomPanel/BottomBar/Upgrades");
  EXPECT_EQ(scene->FindObjectOfType<PanelHandler>()->p, PanelHandler::panel::home);
  // The key goes in first and a frame runs before the check, so code that handles input during a
  // frame has had its chance to react.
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
  // The extra tenth of a second keeps the check clear of the exact two-second mark.
  Seconds(2.1);
  EXPECT_EQ(Window(), nullptr) << "hidden two seconds after closing";
}

TEST_F(PrivacyTest, AnAcceptedPolicyNeverOpensAgain) {
  Click("Accept");
  Reload();
  // Right after a load the window object still exists, though closed, and is hidden two seconds
  // later. IsOpen therefore has to be checked before the wait, because afterwards there is nothing
  // to call it on.
  ASSERT_NE(Window(), nullptr);
  EXPECT_FALSE(Window()->IsOpen());
  Seconds(2.1);
  EXPECT_EQ(Window(), nullptr);
}

// The link opens the policy inside the game; from there the shipped page of the player's language
// opens as a local file through the desktop, which works offline.
TEST_F(PrivacyTest, ItsLinkOpensThePolicyInTheGameAndFromThereThePage) {
  // The pointer can be kept for the whole test because nothing in it reloads the scene.
  PolicyReader* reader = scene->FindObjectOfType<PolicyReader>();
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(reader->IsOpen());
  Click("Canvas/PrivacyWindow/Sheet/Policy");
  EXPECT_TRUE(reader->IsOpen());
  EXPECT_TRUE(services.urls.opened.empty()) << "read in the game first";
  Seconds(0.5);
  auto* title = scene->Root().Find("Canvas/PolicyWindow/Sheet/Title")->GetComponent<Text>();
  EXPECT_EQ(title->text, "Privacy policy");
  auto* heading =
      scene->Root().Find("Canvas/PolicyWindow/Sheet/List/Content/Section2/Heading")->GetComponent<Text>();
  EXPECT_EQ(heading->text, "What stays on this computer");
  Click("Canvas/PolicyWindow/Sheet/Open");
  const std::string content = PLINKORA_CONTENT_DIR;
  // Comparing the whole list also proves that exactly one address was opened.
  EXPECT_EQ(services.urls.opened,
            std::vector<std::string>{UrlOpener::FileAddress(content + "/privacy/en.html")});
  Click("Canvas/PolicyWindow/Sheet/Close");
  EXPECT_FALSE(reader->IsOpen());
  EXPECT_TRUE(Window()->IsOpen()) << "the privacy window still waits for an answer";
  // Escape closes the reader, and only the reader.
  Click("Canvas/PrivacyWindow/Sheet/Policy");
  Seconds(0.5);
  scene->Key("Escape");
  Frames(1);
  EXPECT_FALSE(reader->IsOpen());
  EXPECT_TRUE(Window()->IsOpen());
  EXPECT_EQ(prefs.GetInt("PrivacyPolicy", 0), 0) << "reading is not accepting";
}

// In Polish the reader shows the Polish page and opens it.
TEST_F(PrivacyTest, ThePolishPageInPolish) {
  // Language 1 is Polish. Nothing has been accepted, so the privacy window and its link are there
  // again after the reload.
  prefs.SetInt("language", 1);
  Reload();
  Click("Canvas/PrivacyWindow/Sheet/Policy");
  Seconds(0.5);
  EXPECT_EQ(scene->Root().Find("Canvas/PolicyWindow/Sheet/Title")->GetComponent<Text>()->text,
            "Polityka prywatności");
  Click("Canvas/PolicyWindow/Sheet/Open");
  EXPECT_EQ(services.urls.opened, std::vector<std::string>{UrlOpener::FileAddress(
                                      std::string(PLINKORA_CONTENT_DIR) + "/privacy/pl.html")});
}

// The page's text as the reader shows it: headings and their paragraphs, inline tags dropped, entities
// decoded, white space folded; what is not a heading or a paragraph is left out.
TEST(PolicyReaderPage, SectionsComeFromTheHeadingsAndParagraphs) {
  const char* html =
      "<html><head><title>x</title><style>p { color: red; }</style></head><body>\n"
      "<h1>Privacy  policy</h1>\n<p>Intro with <code>a &amp; b</code>\n   and more.</p>\n"
      "<h2 id=\"s\">Stays &lt;here&gt;</h2><p>One.</p><p class=\"x\">Two &quot;quoted&quot;.</p>"
      "<pre>not shown</pre><h2>Empty</h2><p>   </p><h2>Cut</h2><p>never closed";
  // The title comes from the h1, not from the title tag's "x". Text before the first h2 forms a
  // section with an empty heading, so the intro and three h2 headings make four sections.
  PolicyReader::Page page = PolicyReader::Read(html);
  EXPECT_EQ(page.title, "Privacy policy");
  ASSERT_EQ(page.sections.size(), 4u);
  EXPECT_EQ(page.sections[0].heading, "");
  EXPECT_EQ(page.sections[0].body, "Intro with a & b and more.");
  EXPECT_EQ(page.sections[1].heading, "Stays <here>");
  EXPECT_EQ(page.sections[1].body, "One.\nTwo \"quoted\".");
  EXPECT_EQ(page.sections[2].heading, "Empty");
  EXPECT_EQ(page.sections[2].body, "");
  EXPECT_EQ(page.sections[3].heading, "Cut");
  EXPECT_EQ(page.sections[3].body, "") << "an unclosed paragraph is not read past the page's end";
  // Empty input gives no section at all, not even the one without a heading.
  EXPECT_TRUE(PolicyReader::Read("").sections.empty());
}

// Both shipped pages read into the same sections, each with a heading and text.
TEST(PolicyReaderPage, TheShippedPagesHaveTheSameSections) {
  std::string error;
  auto en = files::Read(std::string(PLINKORA_CONTENT_DIR) + "/privacy/en.html", error);
  auto pl = files::Read(std::string(PLINKORA_CONTENT_DIR) + "/privacy/pl.html", error);
  // Both results are dereferenced below, so a page that cannot be read has to end the test here.
  ASSERT_TRUE(en && pl) << error;
  PolicyReader::Page english = PolicyReader::Read(*en);
  PolicyReader::Page polish = PolicyReader::Read(*pl);
  ASSERT_GE(english.sections.size(), 5u);
  EXPECT_EQ(english.sections.size(), polish.sections.size());
  for (std::size_t i = 0; i < english.sections.size(); ++i) {
    // Section 0 holds the text before the first h2, so it is the one section whose heading must be
    // empty.
    EXPECT_EQ(english.sections[i].heading.empty(), i == 0) << i;
    EXPECT_FALSE(english.sections[i].body.empty()) << i;
    EXPECT_FALSE(polish.sections[i].body.empty()) << i;
  }
}

}  // namespace
}  // namespace plk
