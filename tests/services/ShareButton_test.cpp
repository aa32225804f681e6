#include "services/ShareButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>
#include <utility>

#include "feed/VideoObject.h"
#include "game/Achievements.h"
#include "game/SaveScript.h"
#include "platform/core/Animator.h"
#include "platform/core/CaptureRecorder.h"
#include "platform/core/RawImage.h"
#include "platform/core/Text.h"
#include "platform/render/OffscreenCapture.h"
#include "platform/render/SpriteLibrary.h"
#include "services/ShareSheet.h"
#include "tests/support/GameFixture.h"

namespace plk {
namespace {

// What a share says, as message and title, for the channel the fixture sets up (its video and 12,345
// followers reach three achievements).
constexpr const char* kMessage =
    "My channel ala_ma_kota has 12.3K followers on Plinkora (level 1, achievements: 3). Come and watch my "
    "clips!";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The game scene sharing through a capture that really draws (headless, as --screenshot does), into a
// cache folder of the test's own.
class ShareTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    scene->services.capture = &capture;
    Share().directory = (cache.path / "plinkora").string();
    Save().PlayerName = "ala_ma_kota";
    Save().followers = 12345;
  }
  ShareButton& Share() { return *scene->FindObjectOfType<ShareButton>(); }
  ShareSheet& Sheet() { return *scene->FindObjectOfType<ShareSheet>(); }
  bool SheetOpen() { return Sheet().anim->GetBool("isOpened"); }
  std::string Picture() const { return (cache.path / "plinkora" / "shared img.png").string(); }

  SpriteLibrary sprites;
  OffscreenCapture capture{sprites, [this] { return scene.get(); }};
  TempDir cache{"share-cache"};
};

// The panel's share icon: at the end of the frame a 24-bit RGB picture of the whole logical screen goes
// to one file, which the next share replaces; the icon still animates each time.
TEST_F(ShareTest, TwoSharesFromThePanelReplaceOnePicture) {
  Click("S");
  ASSERT_TRUE(std::filesystem::exists(Picture())) << "the cache folder is made when missing";
  Seconds(0.5);  // the sheet's opening animation
  const std::string first = ReadAll(Picture());
  ASSERT_GE(first.size(), 26u);
  auto be32 = [](const std::string& png, std::size_t at) {
    return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(first, 16), 1080u);
  EXPECT_EQ(be32(first, 20), 1920u);
  EXPECT_EQ(first[24], 8);
  EXPECT_EQ(first[25], 2) << "RGB without alpha";

  ASSERT_TRUE(SheetOpen());
  EXPECT_EQ(Sheet().Request().subject, "Plinkora");
  EXPECT_EQ(Sheet().Request().text, kMessage);
  EXPECT_EQ(Sheet().Request().title, kMessage);
  EXPECT_EQ(Sheet().Request().file, Picture());
  EXPECT_EQ(Sheet().subject_text->text, "Plinkora");
  ASSERT_NE(Sheet().preview->texture, nullptr);
  EXPECT_EQ(Sheet().preview->texture->width, 1080);
  EXPECT_EQ(Sheet().preview->texture->height, 1920);

  Sheet().CloseUI();
  Seconds(1);
  TapVideo(3);  // the counters change, so the second picture differs
  Click("S");
  EXPECT_TRUE(ReadAll(Picture()) != first) << "the second picture replaced the first";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(cache.path / "plinkora"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"shared img.png"});
  EXPECT_EQ(Panel().iShare->PlayCount("clickShare"), 2);
}

// The sheet's actions: the picture and its folder open as encoded file addresses, the message goes to
// the clipboard, and each says what it did.
TEST_F(ShareTest, TheSheetOpensThePictureAndItsFolderAndCopiesTheMessage) {
  Click("S");
  ASSERT_TRUE(SheetOpen());
  Seconds(0.5);
  Click("OpenImage");
  ASSERT_FALSE(services.urls.opened.empty());
  EXPECT_EQ(services.urls.opened.back(), UrlOpener::FileAddress(Picture()));
  EXPECT_NE(services.urls.opened.back().find("shared%20img.png"), std::string::npos);
  Click("ShowFolder");
  EXPECT_EQ(services.urls.opened.back(), UrlOpener::FileAddress((cache.path / "plinkora").string()));
  Click("CopyText");
  EXPECT_EQ(services.clipboard.texts, std::vector<std::string>{kMessage});
  EXPECT_EQ(Sheet().status_text->text, content->TextPair("share_copied")[0]);

  // The picture went away meanwhile (a cache cleaner): opening it says so instead of opening nothing.
  std::filesystem::remove(Picture());
  Click("OpenImage");
  EXPECT_EQ(Sheet().status_text->text, content->TextPair("share_open_failed")[0]);
}

// The message names the channel, its followers, level and achievements, in the player's language, with
// one follower apart.
TEST_F(ShareTest, TheMessageNamesTheChannelAndItsFollowersInBothLanguages) {
  struct Case {
    int language;
    float followers;
    std::int32_t level;
    int videos;  // published: the fixture's one video reached one achievement, 10 reach one more, level 12
                 // two
    const char* message;
  };
  const Case cases[] = {
      {0, 0, 1, 0,
       "My channel ala_ma_kota has 0 followers on Plinkora (level 1, achievements: 1). Come and watch my "
       "clips!"},
      {0, 1, 1, 0, "My channel ala_ma_kota has its first follower on Plinkora. Come and be the second!"},
      {0, 1.6f, 1, 0, "My channel ala_ma_kota has its first follower on Plinkora. Come and be the second!"},
      {0, 2500000, 4, 0,
       "My channel ala_ma_kota has 2.5M followers on Plinkora (level 4, achievements: 1). Come and watch "
       "my clips!"},
      {1, 12345, 12, 10,
       "Mój kanał ala_ma_kota ma już 12.3K obserwujących w Plinkorze, poziom 12, osiągnięcia: 4. Zajrzyj i "
       "obejrzyj moje klipy!"},
      {1, 1, 1, 0, "Mój kanał ala_ma_kota ma pierwszego obserwującego w Plinkorze. Zajrzyj i bądź drugi!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    scene->prefs.SetInt("language", c.language);
    Save().followers = c.followers;
    Save().level = c.level;
    Save().stats = {};
    Save().stats.videosPublished = c.videos;
    Save().stats.highestLevel = 1;
    scene->FindObjectOfType<Achievements>()->Check();
    EXPECT_EQ(Share().Message(), c.message);
  }
  // What the sheet gets and the clipboard copies is that message.
  scene->prefs.SetInt("language", 1);
  Click("S");
  Seconds(0.5);
  EXPECT_EQ(Sheet().Request().text, cases[5].message);
  Click("CopyText");
  EXPECT_EQ(services.clipboard.texts, std::vector<std::string>{cases[5].message});
}

// A screenshot that cannot be written opens the sheet with the reason and nothing to act on.
TEST_F(ShareTest, APictureThatCannotBeWrittenIsSaidAndNothingIsShared) {
  std::ofstream(cache.path / "plinkora") << "a file where the folder should be";
  Click("S");
  ASSERT_TRUE(SheetOpen());
  Seconds(0.5);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_TRUE(log.Lines().back().text.starts_with("Cannot share the screenshot: "))
      << log.Lines().back().text;
  EXPECT_EQ(log.Lines().back().level, Log::Level::Warning);
  EXPECT_NE(Sheet().status_text->text.find(content->TextPair("share_failed")[0]), std::string::npos);
  EXPECT_TRUE(Sheet().Request().file.empty());
  Click("OpenImage");
  Click("CopyText");
  EXPECT_TRUE(services.urls.opened.empty());
  EXPECT_TRUE(services.clipboard.texts.empty());
}

// Without a drawn frame (the quiet capture of tests) the share still goes out, with no preview.
using QuietShareTest = GameFixture;
TEST_F(QuietShareTest, TheSheetOpensWithoutAPreview) {
  TempDir cache{"share-quiet"};
  scene->FindObjectOfType<ShareButton>()->directory = cache.path.string();
  Click("S");
  auto& sheet = *scene->FindObjectOfType<ShareSheet>();
  EXPECT_TRUE(sheet.anim->GetBool("isOpened"));
  EXPECT_EQ(services.capture.saved, std::vector<std::string>{(cache.path / "shared img.png").string()});
  EXPECT_FALSE(sheet.preview->Object().ActiveSelf());
}

// A capture whose writing waits until the test lets it go, as a slow encoder would.
class SlowCapture : public CaptureRecorder {
 public:
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override {
    writer = std::this_thread::get_id();
    writing = true;
    gate.wait();
    return CaptureRecorder::WritePng(picture, path, error);
  }
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::atomic<bool> writing{false};
  std::thread::id writer;
};

// In the window the frames go on while the picture is encoded and written on the pool; the sheet opens
// with the preview once the file is there, and taps meanwhile make no second picture.
TEST_F(QuietShareTest, ThePictureIsWrittenBesideTheFramesAndTheSheetOpensWhenItIsThere) {
  TempDir cache{"share-slow"};
  SlowCapture capture;
  capture.pictureWidth = 108;
  capture.pictureHeight = 192;
  bool released = false;
  auto letGo = [&] {
    if (!std::exchange(released, true)) capture.release.set_value();
  };
  // However the test ends, the writer is let go before the scene waits for it.
  struct Guard {
    std::function<void()> f;
    ~Guard() { f(); }
  } guard{letGo};
  scene->services.capture = &capture;
  scene->realTime = true;
  auto& share = *scene->FindObjectOfType<ShareButton>();
  share.directory = cache.path.string();
  auto& sheet = *scene->FindObjectOfType<ShareSheet>();
  Click("S");
  for (int i = 0; i < 2000 && !capture.writing; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(capture.writing);
  EXPECT_NE(capture.writer, std::this_thread::get_id());
  Frames(10);
  share.ClickShareButton();
  Frames(10);
  EXPECT_FALSE(sheet.anim->GetBool("isOpened")) << "not before the file is written";
  letGo();
  for (int i = 0; i < 2000 && !sheet.anim->GetBool("isOpened"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  ASSERT_TRUE(sheet.anim->GetBool("isOpened"));
  EXPECT_EQ(capture.saved, std::vector<std::string>{(cache.path / "shared img.png").string()});
  ASSERT_NE(sheet.preview->texture, nullptr);
  EXPECT_EQ(sheet.preview->texture->width, 108);
  // Once written, the next tap shares again.
  share.ClickShareButton();
  for (int i = 0; i < 2000 && capture.saved.size() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
  }
  EXPECT_EQ(capture.saved.size(), 2u);
}

}  // namespace
}  // namespace plk
