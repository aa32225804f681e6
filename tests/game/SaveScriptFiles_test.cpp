// Saving and loading through the real files of a data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "scene/SceneFactory.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

class SaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    content = Content::Load(PLINKORA_CONTENT_DIR, error);
    ASSERT_TRUE(content) << error;
    content->timeApiUrl.clear();  // tests stay off the network
  }
  void TearDown() override { session.reset(); }

  // One start of the game: a fresh store read from disk, a fresh scene, the first frame.
  struct Session {
    Log log;
    PlayerPrefs prefs;
    std::unique_ptr<Scene> scene;
    Session(const fs::path& dir, const Content& content) : prefs((dir / "prefs").string()) {
      prefs.Load(log);
      SceneSettings settings;
      settings.content = &content;
      settings.dataDirectory = dir.string();
      scene = MakeGameScene(settings, log, prefs);
      scene->Step(1.0 / 60);
      // A channel needs a first video for most of these cases; publish one on an empty start.
      if (Save().videos.empty()) Save().CreateVideo(0, 0, 0, 0, 0, "first", 0);
    }
    SaveScript& Save() { return *scene->FindObjectOfType<SaveScript>(); }
  };
  Session& Start() {
    session.reset();
    session = std::make_unique<Session>(dir, *content);
    return *session;
  }
  std::string File(const std::string& name) const { return (dir / name).string(); }

  TempDir temp{"plk-save"};
  const fs::path& dir = temp.path;
  std::optional<Content> content;
  std::unique_ptr<Session> session;
};

TEST_F(SaveFiles, FirstStartGivesTheGiftOnce) {
  SaveScript& first = Start().Save();
  EXPECT_FLOAT_EQ(first.money, 25);
  EXPECT_EQ(first.level, 1);
  first.Save();
  SaveScript& second = Start().Save();
  EXPECT_FLOAT_EQ(second.money, 25);
  EXPECT_EQ(second.moneyText->text, "$25.0");
}

TEST_F(SaveFiles, EverySavedFieldComesBack) {
  SaveScript& s = Start().Save();
  s.money = 1234.56f;
  s.clickPower = 25.5f;
  s.clickPowerPerSec = 0.1f;
  s.level = 4;
  s.followers = 77.7f;
  s.currentFollows = 3.3f;
  s.followersToLevelUp = 80;
  s.likeMax = 19.53125f;
  s.commentsMax = 97.65625f;
  s.sharesMax = 390.625f;
  s.followersMax = 585.9375f;
  s.PlayerName = "Zoë";
  s.PlayerBio = "bio\nline two";
  s.PlayerInstagram = "insta";
  s.PlayerYoutube = "tube";
  s.PlayerAvatar = 3;
  s.videos[0]->Likes = 2.5f;
  s.AddVideo(Video(2, 0.25f, 1.5f, 2.75f, 100.125f, "second", true, 40.5f));
  s.AddNewVideoPath("/clips/one.mp4");
  s.AddNewVideoPath("");
  s.Save();

  SaveScript& t = Start().Save();
  EXPECT_EQ(t.money, 1234.56f);
  EXPECT_EQ(t.clickPower, 25.5f);
  EXPECT_EQ(t.clickPowerPerSec, 0.1f);
  EXPECT_EQ(t.level, 4);
  EXPECT_EQ(t.followers, 77.7f);
  EXPECT_EQ(t.currentFollows, 3.3f);
  EXPECT_EQ(t.followersToLevelUp, 80);
  EXPECT_EQ(t.likeMax, 19.53125f);
  EXPECT_EQ(t.commentsMax, 97.65625f);
  EXPECT_EQ(t.sharesMax, 390.625f);
  EXPECT_EQ(t.followersMax, 585.9375f);
  EXPECT_EQ(t.PlayerName, "Zoë");
  EXPECT_EQ(t.PlayerBio, "bio\nline two");
  EXPECT_EQ(t.PlayerInstagram, "insta");
  EXPECT_EQ(t.PlayerYoutube, "tube");
  EXPECT_EQ(t.PlayerAvatar, 3);
  ASSERT_EQ(t.videos.size(), 2u);
  EXPECT_EQ(t.videos[0]->Likes, 2.5f);
  const Video& v = *t.videos[1];
  EXPECT_EQ(v.Type, 2);
  EXPECT_EQ(v.Likes, 0.25f);
  EXPECT_EQ(v.Comments, 1.5f);
  EXPECT_EQ(v.Shares, 2.75f);
  EXPECT_EQ(v.Views, 100.125f + 0.1f) << "plus the first per-second step of this start";
  EXPECT_EQ(v.Description, "second");
  EXPECT_TRUE(v.IsFollowed);
  EXPECT_EQ(v.ViewsUnWithdrawed, 40.5f + 0.1f);
  ASSERT_EQ(t.videoPaths.size(), 2u);
  EXPECT_EQ(t.videoPaths[0], "/clips/one.mp4");
  EXPECT_EQ(t.videoPaths[1], "");
  EXPECT_FLOAT_EQ(t.eCPM, 0.5f) << "not saved";
  EXPECT_FLOAT_EQ(t.multiplier, 1) << "not saved";
}

TEST_F(SaveFiles, AutoSaveRunsOnItsTimerAndLogsSave) {
  Session& run = Start();
  SaveScript& s = run.Save();
  EXPECT_NEAR(run.scene->TimeUntilInvoke("AutoSave"), s.timeToNextAutoSave, 1e-6);
  s.money = 99;
  for (int i = 0; i < 60 * 21; ++i) run.scene->Step(1.0 / 60);
  EXPECT_EQ(run.log.Count("Save"), 2);
  PlayerPrefs disk(File("prefs"));
  disk.Load(run.log);
  EXPECT_FLOAT_EQ(disk.GetFloat("money"), 99);
}

TEST_F(SaveFiles, QuittingSaves) {
  Session& run = Start();
  run.Save().money = 321;
  run.scene->Quit();
  EXPECT_FLOAT_EQ(Start().Save().money, 321);
  EXPECT_EQ(session->log.Count("Save"), 0) << "the auto-save line is the timer's alone";
}

TEST_F(SaveFiles, ExtraRecordsAreIgnoredAndMissingOnesLeaveNoEmptySlot) {
  SaveScript& s = Start().Save();
  s.AddVideo(Video(1, 0, 0, 0, 0, "b", false, 0));
  s.AddVideo(Video(2, 0, 0, 0, 0, "c", false, 0));
  s.Save();
  // A count below the records: the extra ones stay out.
  {
    PlayerPrefs p(File("prefs"));
    Log log;
    p.Load(log);
    p.SetInt("videos", 2);
    p.Flush();
  }
  SaveScript& fewer = Start().Save();
  ASSERT_EQ(fewer.videos.size(), 2u);
  EXPECT_EQ(fewer.videos[1]->Description, "b");
  // A count above the records: every slot holds a record.
  {
    PlayerPrefs p(File("prefs"));
    Log log;
    p.Load(log);
    p.SetInt("videos", 9);
    p.Flush();
  }
  SaveScript& t = Start().Save();
  ASSERT_EQ(t.videos.size(), 3u) << "the file still holds three records";
  for (const Video* v : t.videos) EXPECT_NE(v, nullptr);
}

TEST_F(SaveFiles, PublishingWritesTheCountAndTheFileTogether) {
  SaveScript& s = Start().Save();
  s.AddVideo(Video(3, 0, 0, 0, 0, "new", false, 0));
  s.SaveVideos();
  // A crash right now must still find both.
  PlayerPrefs disk(File("prefs"));
  Log log;
  disk.Load(log);
  EXPECT_EQ(disk.GetInt("videos"), 2);
  SaveScript& t = Start().Save();
  ASSERT_EQ(t.videos.size(), 2u);
  EXPECT_EQ(t.videos[1]->Description, "new");
}

TEST_F(SaveFiles, ACorruptFileIsKeptAsideAndTheNewestBackupServes) {
  SaveScript& s = Start().Save();
  s.videos[0]->Views = 10;
  s.Save();
  s.videos[0]->Views = 20;
  s.Save();
  std::ofstream(File("data"), std::ios::trunc) << "garbage";
  Session& run = Start();
  ASSERT_EQ(run.Save().videos.size(), 1u);
  EXPECT_EQ(run.Save().videos[0]->Views, 10) << "the backup holds the save before the broken one";
  EXPECT_TRUE(fs::exists(File("data.bad-1")));
  int errors = 0;
  for (const auto& line : run.log.Lines())
    if (line.level == Log::Level::Error) ++errors;
  EXPECT_EQ(errors, 1);
  // The next save keeps the good backup.
  run.Save().Save();
  std::string error;
  EXPECT_TRUE(files::Read(File("data.bak1"), error));
  EXPECT_EQ(Start().Save().videos[0]->Views, 10);
}

TEST_F(SaveFiles, TruncatedOrFlippedFilesNeverCrashNorLoseTheBackup) {
  SaveScript& s = Start().Save();
  s.videos[0]->Description = "kept";
  s.Save();
  s.Save();  // now data.bak1 is a good copy too
  std::string error;
  const std::string whole = *files::Read(File("data"), error);
  auto clearAside = [&] {
    for (const auto& p : fs::directory_iterator(dir))
      if (p.path().filename().string().starts_with("data.bad-")) fs::remove(p.path());
  };
  for (std::size_t at = 0; at < whole.size(); ++at) {
    SCOPED_TRACE(at);
    // Cut short at this byte: always rejected, and the backup serves.
    std::ofstream(File("data"), std::ios::binary | std::ios::trunc) << whole.substr(0, at);
    SaveScript& cut = Start().Save();
    ASSERT_EQ(cut.videos.size(), 1u);
    EXPECT_EQ(cut.videos[0]->Description, "kept");
    EXPECT_TRUE(fs::exists(File("data.bad-1"))) << "the bad file is kept aside";
    clearAside();
    // This byte flipped: read as it is when it still makes sense, else the backup serves.
    std::string flipped = whole;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    std::ofstream(File("data"), std::ios::binary | std::ios::trunc) << flipped;
    EXPECT_EQ(Start().Save().videos.size(), 1u);
    clearAside();
  }
  std::ofstream(File("data"), std::ios::binary | std::ios::trunc) << whole;
  EXPECT_EQ(Start().Save().videos[0]->Description, "kept");
}

}  // namespace
}  // namespace plk
