// Saving and loading through the real files of a data directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <thread>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "platform/base/FileSystem.h"
#include "platform/core/Text.h"
#include "platform/storage/Nrbf.h"
#include "scene/GameScene.h"
#include "scene/SceneFactory.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/GameFixture.h"
#include "tests/support/SaveSession.h"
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

  // One start of the game, on a channel that has a video: most of these cases need one.
  struct Session : SaveSession {
    Session(const fs::path& dir, const Content& content, bool realTime = false)
        : SaveSession(dir, content, realTime) {
      if (Save().videos.empty()) Save().CreateVideo(0, 0, 0, 0, 0, "first", 0);
      // In real time the publish's save goes to the pool: the cases begin once it is on disk.
      for (int i = 0; i < 5000 && Save().Saving(); ++i) {
        scene->Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  };
  Session& Start(bool realTime = false) {
    session.reset();
    session = std::make_unique<Session>(dir, *content, realTime);
    return *session;
  }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  // The store as a fresh start would read it, with the two files of the same save.
  std::unique_ptr<PlayerPrefs> Disk() const {
    auto p = std::make_unique<PlayerPrefs>(File("prefs"));
    SaveScript::PrepareStore(*p);
    Log quiet;
    std::string error;
    EXPECT_TRUE(p->Load(quiet, error)) << error;
    return p;
  }
  // The newest generation's copy of a save file ("data" → "data.g7").
  std::string Newest(const std::string& name) const {
    std::string best;
    std::uint64_t highest = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string file = e.path().filename().string();
      if (!file.starts_with(name + ".g")) continue;
      std::uint64_t g = std::stoull(file.substr(name.size() + 2));
      if (g > highest) highest = g, best = e.path().string();
    }
    return best;
  }
  std::vector<std::pair<std::string, std::string>> Snapshot() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string error;
      all.emplace_back(e.path().filename().string(), files::Read(e.path().string(), error).value_or(""));
    }
    std::sort(all.begin(), all.end());
    return all;
  }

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
  EXPECT_FLOAT_EQ(Disk()->GetFloat("money"), 99);
}

TEST_F(SaveFiles, QuittingSaves) {
  Session& run = Start();
  run.Save().money = 321;
  run.scene->Quit();
  EXPECT_FLOAT_EQ(Start().Save().money, 321);
  EXPECT_EQ(session->log.Count("Save"), 0) << "the auto-save line is the timer's alone";
}

// Holds background writes on the worker until the test opens it; opens by itself when the test ends
// early, so no write is left waiting.
struct Gate {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<int> passed{0};
  bool isOpen = false;

  std::function<void()> Hold() {
    return [this] {
      ++passed;
      opened.wait();
    };
  }
  void Open() {
    if (!isOpen) open.set_value();
    isOpen = true;
  }
  void WaitForWriter(int writes) const {
    for (int i = 0; i < 5000 && passed < writes; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(passed, writes) << "the writer never started";
  }
  ~Gate() { Open(); }
};

// Frames until the background write in flight (and any that follows it) has ended.
void StepUntilWritten(Scene& scene, SaveScript& s) {
  for (int i = 0; i < 5000 && s.Saving(); ++i) {
    scene.Step(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(s.Saving()) << "the background write never ended";
}

// In the window the auto-save writes on a worker: frames go on while the disk works, saves asked for
// meanwhile become one write of the state of their own time, and the disk only ever moves forward.
TEST_F(SaveFiles, BackgroundAutoSavesWriteInOrderAndMergeWhatIsAskedMeanwhile) {
  Session& run = Start(true);
  SaveScript& s = run.Save();
  auto gate = std::make_shared<Gate>();
  s.beforeBackgroundCommit = gate->Hold();
  s.money = 1;
  s.AutoSave();
  ASSERT_TRUE(s.Saving());
  gate->WaitForWriter(1);
  run.scene->Step(1.0 / 60);
  EXPECT_TRUE(s.Saving()) << "a frame does not wait for the write";
  EXPECT_NE(Disk()->GetFloat("money"), 1) << "held before it commits";
  s.money = 2;
  s.AutoSave();
  s.money = 3;
  s.videos[0]->Views = 33;
  s.AutoSave();
  EXPECT_EQ(gate->passed, 1) << "one write in flight at most";
  gate->Open();
  StepUntilWritten(*run.scene, s);
  EXPECT_EQ(gate->passed, 2) << "the two saves asked meanwhile were one write";
  auto disk = Disk();
  EXPECT_FLOAT_EQ(disk->GetFloat("money"), 3) << "the newest state, not the one asked for first";
  std::string error;
  auto records = videofile::DecodeVideos({disk->File("data")->begin(), disk->File("data")->end()}, error);
  ASSERT_TRUE(records) << error;
  EXPECT_FLOAT_EQ(records->at(0).Views, 33);
  EXPECT_FALSE(s.saveNotice->ActiveSelf());
}

// Quitting or reloading the scene while a background write is in flight waits for it, then writes the
// final state, which is what the next start (or the reloaded scene) finds.
TEST_F(SaveFiles, QuitOrReloadDuringABackgroundWriteWaitsForItThenSavesTheFinalState) {
  for (bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "reload" : "quit");
    Session& run = Start(true);
    SaveScript& s = run.Save();
    auto gate = std::make_shared<Gate>();
    s.beforeBackgroundCommit = gate->Hold();
    s.money = 5;
    s.AutoSave();
    gate->WaitForWriter(1);
    s.money = 6;
    s.videos[0]->Views = 66;
    std::thread opener([gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      gate->Open();
    });
    if (reload) {
      run.scene = ReloadGameScene(std::move(run.scene), run.settings, run.log, run.prefs);
      run.scene->Step(1.0 / 60);
      SaveScript& next = run.Save();
      EXPECT_FLOAT_EQ(next.money, 6);
      ASSERT_FALSE(next.videos.empty());
      EXPECT_FLOAT_EQ(next.videos[0]->Views, 66) << "the reloaded scene reads the final save's video file";
    } else {
      run.scene->Quit();
      EXPECT_FALSE(s.Saving()) << "no write left in flight";
    }
    opener.join();
    EXPECT_EQ(gate->passed, 1);
    EXPECT_FLOAT_EQ(Disk()->GetFloat("money"), 6);
    for (const auto& line : run.log.Lines()) EXPECT_NE(line.level, Log::Level::Error) << line.text;
  }
}

// In the window a published video is saved on the pool: the frame does not wait for a write in flight,
// and the write after it holds the new video and what it cost.
TEST_F(SaveFiles, APublishDuringABackgroundWriteIsSavedByTheWriteAfterIt) {
  Session& run = Start(true);
  SaveScript& s = run.Save();
  auto gate = std::make_shared<Gate>();
  s.beforeBackgroundCommit = gate->Hold();
  s.AutoSave();
  gate->WaitForWriter(1);
  s.money = 40;
  s.CreateVideo(1, 0, 0, 0, 0, "second", 0);
  EXPECT_TRUE(s.Saving()) << "the frame went on";
  EXPECT_EQ(Disk()->GetInt("videos"), 1);
  gate->Open();
  StepUntilWritten(*run.scene, s);
  EXPECT_EQ(gate->passed, 2) << "one write for the publish, after the one in flight";
  auto disk = Disk();
  EXPECT_EQ(disk->GetInt("videos"), 2);
  EXPECT_FLOAT_EQ(disk->GetFloat("money"), 40);
  for (const auto& line : run.log.Lines()) EXPECT_NE(line.level, Log::Level::Error) << line.text;
}

// A background write the disk refuses reports as a refused save does: the log line and the notice,
// which the next good save hides again.
TEST_F(SaveFiles, AFailedBackgroundWriteShowsTheNoticeAsAFailedSaveDoes) {
  Session& run = Start(true);
  SaveScript& s = run.Save();
  ASSERT_TRUE(s.Save());
  std::string newest = Newest("manifest");
  const std::string blocked =
      File("data.g" + std::to_string(std::stoull(newest.substr(newest.rfind(".g") + 2)) + 1));
  fs::create_directory(blocked);
  s.money = 75;
  s.videos[0]->Views = 7;
  s.AutoSave();
  StepUntilWritten(*run.scene, s);
  EXPECT_TRUE(s.saveNotice->ActiveSelf());
  EXPECT_TRUE(std::any_of(run.log.Lines().begin(), run.log.Lines().end(), [](const Log::Line& l) {
    return l.level == Log::Level::Error && l.text.starts_with("Progress not saved: cannot write");
  }));
  EXPECT_NE(Disk()->GetFloat("money"), 75);
  fs::remove(blocked);
  s.AutoSave();
  StepUntilWritten(*run.scene, s);
  EXPECT_FALSE(s.saveNotice->ActiveSelf());
  EXPECT_FLOAT_EQ(Disk()->GetFloat("money"), 75);
}

TEST_F(SaveFiles, ExtraRecordsAreIgnoredAndMissingOnesLeaveNoEmptySlot) {
  SaveScript& s = Start().Save();
  s.AddVideo(Video(1, 0, 0, 0, 0, "b", false, 0));
  s.AddVideo(Video(2, 0, 0, 0, 0, "c", false, 0));
  s.Save();
  // A count below the records: the extra ones stay out.
  {
    auto p = Disk();
    p->SetInt("videos", 2);
    ASSERT_TRUE(p->Flush());
  }
  SaveScript& fewer = Start().Save();
  ASSERT_EQ(fewer.videos.size(), 2u);
  EXPECT_EQ(fewer.videos[1]->Description, "b");
  // A count above the records: every slot holds a record.
  {
    auto p = Disk();
    p->SetInt("videos", 9);
    ASSERT_TRUE(p->Flush());
  }
  SaveScript& t = Start().Save();
  ASSERT_EQ(t.videos.size(), 3u) << "the file still holds three records";
  for (const Video* v : t.videos) EXPECT_NE(v, nullptr);
  EXPECT_EQ(t.TotalVideos(), 3) << "the count follows the records";
  EXPECT_EQ(session->scene->FindObjectsOfType<VideoObject>().size(), 3u) << "one panel per record";
}

TEST_F(SaveFiles, PublishingSavesTheVideoItsCountAndItsPriceAtOnce) {
  SaveScript& s = Start().Save();
  s.money = 10;
  s.CreateVideo(3, 0, 0, 0, 0, "new", 0);
  // A crash right now must find all of it, from one save.
  auto disk = Disk();
  EXPECT_EQ(disk->GetInt("videos"), 2);
  EXPECT_FLOAT_EQ(disk->GetFloat("money"), 10);
  ASSERT_NE(disk->File("data"), nullptr);
  std::string error;
  auto records = videofile::DecodeVideos({disk->File("data")->begin(), disk->File("data")->end()}, error);
  ASSERT_TRUE(records) << error;
  EXPECT_EQ(records->size(), 2u);
  SaveScript& t = Start().Save();
  ASSERT_EQ(t.videos.size(), 2u);
  EXPECT_EQ(t.videos[1]->Description, "new");
}

// Quitting at any moment of start-up (before the first frame loaded the game) writes nothing at all:
// the saved progress stays exactly as it was.
TEST_F(SaveFiles, QuittingAtAnyStageOfStartUpWritesNothing) {
  Start().Save().money = 321;
  session->Save().Save();
  session.reset();
  const auto before = Snapshot();
  struct Stage {
    const char* name;
    bool begin;
  };
  for (const Stage& stage : {Stage{"built, not begun", false}, Stage{"begun, no frame yet", true}}) {
    SCOPED_TRACE(stage.name);
    Log log;
    PlayerPrefs prefs(File("prefs"));
    std::string error;
    ASSERT_TRUE(prefs.Load(log, error)) << error;
    // Built by hand: the factory always begins the scene, and one stage here must stop before that.
    SceneOptions options;
    options.dataDirectory = dir.string();
    Scene scene(log, prefs, options);
    BuildGameScene(scene, *content);
    if (stage.begin) scene.Begin();
    scene.Quit();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(log.Count("Save"), 0);
  }
  EXPECT_FLOAT_EQ(Start().Save().money, 321);
}

// A file that cannot be written makes the whole save fail: the disk keeps the last whole save, the
// player sees the notice, and the next good save clears it.
TEST_F(SaveFiles, AFailedWriteSavesNothingAndTheNoticeShowsUntilASaveWorks) {
  SaveScript& s = Start().Save();
  s.money = 50;
  ASSERT_TRUE(s.Save());
  ASSERT_NE(s.saveNotice, nullptr);
  EXPECT_FALSE(s.saveNotice->ActiveSelf());
  std::string newest = Newest("manifest");
  std::uint64_t next = std::stoull(newest.substr(newest.rfind(".g") + 2)) + 1;
  fs::create_directory(File("data.g" + std::to_string(next)));  // the video file cannot be replaced
  s.money = 75;
  s.AddVideo(Video(1, 0, 0, 0, 0, "unsaved", false, 0));
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.saveNotice->ActiveSelf());
  EXPECT_EQ(s.saveNotice_text->text, s.saveNotice_s[0]);
  EXPECT_TRUE(std::any_of(session->log.Lines().begin(), session->log.Lines().end(), [](const Log::Line& l) {
    return l.level == Log::Level::Error && l.text.starts_with("Progress not saved: cannot write");
  }));

  auto disk = Disk();
  EXPECT_FLOAT_EQ(disk->GetFloat("money"), 50) << "neither the money nor the count moved";
  EXPECT_EQ(disk->GetInt("videos"), 1);
  EXPECT_TRUE(s.Save()) << "the next save takes another name";
  EXPECT_FALSE(s.saveNotice->ActiveSelf());
  SaveScript& t = Start().Save();
  EXPECT_FLOAT_EQ(t.money, 75);
  EXPECT_EQ(t.videos.size(), 2u);
}

// A damaged file costs only its own newest changes: the video file comes from the save before, the money
// of the newest save stays.
TEST_F(SaveFiles, ADamagedFileFallsBackAloneToItsWholeCopyBeforeIt) {
  SaveScript& s = Start().Save();
  s.videos[0]->Views = 10;
  s.money = 1;
  s.Save();
  s.videos[0]->Views = 20;
  s.money = 2;
  s.Save();
  std::string broken = Newest("data");
  std::ofstream(broken, std::ios::trunc) << "garbage";
  Session& run = Start();
  ASSERT_EQ(run.Save().videos.size(), 1u);
  EXPECT_EQ(run.Save().videos[0]->Views, 10) << "the save before the broken one";
  EXPECT_FLOAT_EQ(run.Save().money, 2) << "the newest money: its file is whole";
  EXPECT_TRUE(fs::exists(broken + ".bad-1"));
  int errors = 0;
  for (const auto& line : run.log.Lines())
    if (line.level == Log::Level::Error) ++errors;
  EXPECT_EQ(errors, 1);
  ASSERT_NE(run.Save().saveNotice, nullptr);
  EXPECT_TRUE(run.Save().saveNotice->ActiveSelf()) << "the player is told";
  EXPECT_EQ(Start().Save().videos[0]->Views, 10);
  EXPECT_FLOAT_EQ(Start().Save().money, 2);
}

TEST_F(SaveFiles, TruncatedOrFlippedFilesNeverCrashAndTheSaveBeforeServes) {
  SaveScript& s = Start().Save();
  s.videos[0]->Description = "kept";
  s.Save();
  s.videos[0]->Description = "newer";
  s.Save();
  session.reset();
  const std::string file = Newest("data");
  const auto saved = Snapshot();
  const std::string whole = std::find_if(saved.begin(), saved.end(), [&](const auto& f) {
                              return (dir / f.first).string() == file;
                            })->second;
  // Every start after damage saves what it restored: each case starts from the same files.
  auto restore = [&] {
    session.reset();
    for (const auto& p : fs::directory_iterator(dir)) fs::remove(p.path());
    for (const auto& [name, bytes] : saved) std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  for (std::size_t at = 0; at < whole.size(); ++at) {
    SCOPED_TRACE(at);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, at);
    EXPECT_EQ(Start().Save().videos.at(0)->Description, "kept");
    restore();
    std::string flipped = whole;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << flipped;
    EXPECT_EQ(Start().Save().videos.at(0)->Description, "kept");
    restore();
  }
  EXPECT_EQ(Start().Save().videos[0]->Description, "newer");
}

// Saves written before generations existed still load, and stay untouched beside the new save.
TEST_F(SaveFiles, TheOldLayoutLoadsAndStaysAsTheBackupOfTheFirstSave) {
  PlayerPrefs old;
  old.SetFloat("money", 77);
  old.SetInt("videos", 1);
  old.SetInt("tookMoney", 1);
  std::ofstream(File("prefs"), std::ios::binary) << old.Serialize();
  Video v(2, 1, 2, 3, 4, "old video", false, 5);
  auto bytes = videofile::EncodeVideos({&v});
  std::ofstream(File("data"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(File("data.bak1"), std::ios::binary) << "an older copy";
  const auto before = Snapshot();
  SaveScript& s = Start().Save();
  EXPECT_FLOAT_EQ(s.money, 77);
  ASSERT_EQ(s.videos.size(), 1u);
  EXPECT_EQ(s.videos[0]->Description, "old video");
  ASSERT_TRUE(s.Save());
  EXPECT_FALSE(Newest("manifest").empty());
  for (const auto& [name, bytes] : before) {
    std::string error;
    EXPECT_EQ(files::Read(File(name), error).value_or("(gone)"), bytes) << name;
  }
  SaveScript& t = Start().Save();
  EXPECT_FLOAT_EQ(t.money, 77);
  EXPECT_EQ(t.videos.at(0)->Description, "old video");
}

// The one migration of the old layout checks that what it takes is one save: a preference file cut at a
// line end parses, but lacks keys or disagrees with the video file, so the backup before it serves; with
// no plausible copy at all it loads what reads and says so. Never silently a new channel.
TEST_F(SaveFiles, TheOldLayoutsMigrationTakesOnlyAPlausibleSave) {
  auto oldSave = [](float money, int videos) {
    PlayerPrefs p;
    for (const SavedField& f : SavedFields())
      std::visit(
          [&](auto member) {
            using T = std::remove_reference_t<decltype(std::declval<SaveScript&>().*member)>;
            if constexpr (std::is_same_v<T, std::string>)
              p.SetString(f.key, "x");
            else if constexpr (std::is_same_v<T, float>)
              p.SetFloat(f.key, std::max(f.fallback, 1.f));
            else
              p.SetInt(f.key, std::max(static_cast<int>(f.fallback), 1));
          },
          f.member);
    p.SetFloat("money", money);
    p.SetInt("videos", videos);
    p.SetInt("tookMoney", 1);
    return p.Serialize();
  };
  auto videoFile = [](int count) {
    std::vector<Video> list(static_cast<std::size_t>(count), Video(1, 1, 1, 1, 1, "v", false, 0));
    std::vector<Video*> pointers;
    for (Video& v : list) pointers.push_back(&v);
    auto bytes = videofile::EncodeVideos(pointers);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string current = oldSave(2000, 3);
  std::vector<std::size_t> lineEnds;
  for (std::size_t i = 0; i + 1 < current.size(); ++i)
    if (current[i] == '\n') lineEnds.push_back(i + 1);
  for (std::size_t cut : lineEnds) {
    SCOPED_TRACE(cut);
    for (const auto& p : fs::directory_iterator(dir)) fs::remove(p.path());
    std::ofstream(File("prefs"), std::ios::binary) << current.substr(0, cut);
    std::ofstream(File("data"), std::ios::binary) << videoFile(3);
    std::ofstream(File("prefs.bak1"), std::ios::binary) << oldSave(1500, 2);
    std::ofstream(File("data.bak1"), std::ios::binary) << videoFile(2);
    Session& run = Start();
    EXPECT_FLOAT_EQ(run.Save().money, 1500) << "the backup, a whole save of its own";
    EXPECT_EQ(run.Save().videos.size(), 2u);
    EXPECT_TRUE(
        run.log.Contains("Migrated the old save from " + File("prefs.bak1") + ", " + File("data.bak1")));
    session.reset();
    std::string error;
    EXPECT_EQ(files::Read(File("prefs"), error).value_or(""), current.substr(0, cut)) << "kept as it was";
  }
  // No plausible copy: the newest that reads, with an error and the notice; the files stay.
  for (const auto& p : fs::directory_iterator(dir)) fs::remove(p.path());
  std::ofstream(File("prefs"), std::ios::binary) << oldSave(900, 5);
  std::ofstream(File("data"), std::ios::binary) << videoFile(3);
  Session& run = Start();
  EXPECT_FLOAT_EQ(run.Save().money, 900);
  EXPECT_EQ(run.Save().videos.size(), 3u);
  EXPECT_TRUE(std::any_of(run.log.Lines().begin(), run.log.Lines().end(), [](const auto& line) {
    return line.level == Log::Level::Error &&
           line.text.find("the old save looks damaged") != std::string::npos;
  }));
  EXPECT_TRUE(run.Save().saveNotice->ActiveSelf());
}

TEST_F(SaveFiles, ImpossibleStoredValuesLoadAsDefaults) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<void(PlayerPrefs&, Video&)> store;
    std::function<void(const SaveScript&)> expect;
  };
  const std::vector<Case> cases = {
      {"NaN money", [&](PlayerPrefs& p, Video&) { p.SetFloat("money", nan); },
       [](const SaveScript& s) { EXPECT_EQ(s.money, 0); }},
      {"negative money", [](PlayerPrefs& p, Video&) { p.SetFloat("money", -5); },
       [](const SaveScript& s) { EXPECT_EQ(s.money, 0); }},
      {"infinite tap power", [&](PlayerPrefs& p, Video&) { p.SetFloat("clickPower", inf); },
       [](const SaveScript& s) { EXPECT_EQ(s.clickPower, 1); }},
      {"zero like threshold", [](PlayerPrefs& p, Video&) { p.SetFloat("likeMax", 0); },
       [](const SaveScript& s) { EXPECT_EQ(s.likeMax, 10); }},
      {"negative follower requirement", [](PlayerPrefs& p, Video&) { p.SetFloat("followersToLevelUp", -1); },
       [](const SaveScript& s) { EXPECT_EQ(s.followersToLevelUp, 10); }},
      {"level 0", [](PlayerPrefs& p, Video&) { p.SetInt("level", 0); },
       [](const SaveScript& s) { EXPECT_EQ(s.level, 1); }},
      {"huge bio", [](PlayerPrefs& p, Video&) { p.SetString("PlayerBio", std::string(100000, 'b')); },
       [](const SaveScript& s) { EXPECT_EQ(s.PlayerBio, std::string(150, 'b')); }},
      {"long name of two-byte letters",
       [](PlayerPrefs& p, Video&) { p.SetString("PlayerName", std::string(30, 'x') + "ż"); },
       [](const SaveScript& s) { EXPECT_EQ(s.PlayerName, std::string(20, 'x')); }},
      {"NaN views", [&](PlayerPrefs&, Video& v) { v.ViewsUnWithdrawed = nan; },
       [](const SaveScript& s) { EXPECT_EQ(s.videos.at(0)->ViewsUnWithdrawed, 0); }},
      {"negative likes", [&](PlayerPrefs&, Video& v) { v.Likes = -inf; },
       [](const SaveScript& s) { EXPECT_EQ(s.videos.at(0)->Likes, 0); }},
      {"type out of range", [](PlayerPrefs&, Video& v) { v.Type = -3; },
       [](const SaveScript& s) { EXPECT_EQ(s.videos.at(0)->Type, 0); }},
      {"long description", [](PlayerPrefs&, Video& v) { v.Description = std::string(5000, 'd'); },
       [](const SaveScript& s) { EXPECT_EQ(s.videos.at(0)->Description, std::string(80, 'd')); }},
      {"a count of 2^31-1 for one record", [](PlayerPrefs& p, Video&) { p.SetInt("videos", INT32_MAX); },
       [](const SaveScript& s) { EXPECT_EQ(s.videos.size(), 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.reset();
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      PlayerPrefs p(File("prefs"));
      p.SetInt("tookMoney", 1);
      p.SetInt("videos", 1);
      Video v(1, 1, 1, 1, 1, "video", false, 1);
      c.store(p, v);
      auto bytes = videofile::EncodeVideos({&v});
      p.SetFile("data", std::string(bytes.begin(), bytes.end()));
      ASSERT_TRUE(p.Flush());
    }
    Session& run = Start();
    c.expect(run.Save());
    int warnings = 0;
    for (const auto& line : run.log.Lines())
      if (line.level == Log::Level::Warning && line.text != "random clip") ++warnings;
    EXPECT_EQ(warnings, 1) << "one line for the one replaced value";
    EXPECT_EQ(run.scene->FindObjectsOfType<VideoObject>().size(), run.Save().videos.size());
  }
}

// No permission to read a save file is not damage: the start stops with one message naming the file,
// and nothing is moved, removed or written. Root reads through any mode bits, so there the check runs
// in a child process that has given up root.
TEST_F(SaveFiles, AFileWithoutReadPermissionStopsTheStartAndTouchesNothing) {
  SaveScript& s = Start().Save();
  s.money = 42;
  ASSERT_TRUE(s.Save());
  session.reset();
  const std::string blocked = Newest("data");
  fs::permissions(blocked, fs::perms::none);
  fs::permissions(dir, fs::perms::all);
  const auto before = Snapshot();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    Log log;
    PlayerPrefs prefs(File("prefs"));
    std::string error;
    bool loaded = prefs.Load(log, error);
    bool named =
        error.find(blocked) != std::string::npos && error.find("Permission denied") != std::string::npos;
    _exit(loaded ? 1 : named ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded anyway, 2: the message does not name the file and reason";
  fs::permissions(blocked, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Snapshot().size(), before.size());
  EXPECT_FLOAT_EQ(Start().Save().money, 42);
}

// A video file another .NET program wrote (tests/data/nrbf/PeerSaves.cs) is written back under that
// program's library and class names, so it can still open it.
TEST_F(SaveFiles, APeersVideoFileKeepsItsNamesThroughASave) {
  std::string error;
  auto peer = files::Read(std::string(PLINKORA_TEST_DATA) + "/nrbf/peer-videos.bin", error);
  ASSERT_TRUE(peer) << error;
  {
    PlayerPrefs p(File("prefs"));
    p.SetInt("videos", 5);
    p.SetFile("data", *peer);
    ASSERT_TRUE(p.Flush());
  }
  SaveScript& s = Start().Save();
  ASSERT_EQ(s.videos.size(), 5u);
  s.videos[0]->Likes = 3;
  ASSERT_TRUE(s.Save());
  Log log;
  PlayerPrefs saved(File("prefs"));
  ASSERT_TRUE(saved.Load(log, error)) << error;
  const std::string* text = saved.File("data");
  ASSERT_NE(text, nullptr);
  auto list = videofile::DecodeVideoList(std::vector<std::uint8_t>(text->begin(), text->end()), error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->names.className, "Video");
  EXPECT_EQ(list->names.library, "PeerSaves, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(list->videos.at(0).Likes, 3);
}

// Memory running out while a save encodes the videos leaves on disk the save before, never a channel
// emptied by an encoding that came out empty. The allocations are failed one by one from the start of the
// save until one fails past the encoders (the save then stops where it was, as good as a kill).
TEST_F(SaveFiles, RunningOutOfMemoryWhileEncodingNeverWritesLess) {
  SaveScript& s = Start().Save();
  s.CreateVideo(0, 1, 2, 3, 4, "second", 5);
  ASSERT_TRUE(s.Save());
  Log& log = session->log;
  int refusals = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    const int before = log.Count("Not saved: out of memory while encoding the videos");
    bool threw = false;
    test::FailAllocation(n);
    try {
      s.Save();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool failed = test::AllocationFailed();
    if (log.Count("Not saved: out of memory while encoding the videos") > before) ++refusals;
    auto disk = Disk();
    EXPECT_EQ(disk->GetInt("videos", 0), 2);
    const std::string* data = disk->File("data");
    ASSERT_NE(data, nullptr);
    std::string error;
    auto videos = videofile::DecodeVideos(std::vector<std::uint8_t>(data->begin(), data->end()), error);
    ASSERT_TRUE(videos) << error;
    EXPECT_EQ(videos->size(), 2u);
    if (!failed || (threw && refusals > 0)) break;
  }
  EXPECT_GT(refusals, 0) << "no allocation of the encoders was made to fail";
  s.money = 77;
  ASSERT_TRUE(s.Save());
  EXPECT_FLOAT_EQ(Disk()->GetFloat("money", 0), 77);
}

// One record referenced from a million slots: refused at start with one message, kept, no crash.
TEST_F(SaveFiles, AFileThatExpandsBeyondItsSizeIsRefusedAndKept) {
  std::vector<Video> one = {Video(1, 2, 3, 4, 5, std::string(1000, 'o'), true, 6)};
  const auto decoded = nrbf::Decode(videofile::EncodeVideos({&one[0]}));
  const auto list = nrbf::ReadList(decoded.root);
  ASSERT_TRUE(list.Ok()) << list.error;
  const auto hostile =
      nrbf::Encode(nrbf::MakeList(list.element, std::vector<nrbf::Value>(1000000, list.items.at(0))));
  ASSERT_TRUE(hostile.Ok()) << hostile.error;
  std::string error;
  ASSERT_TRUE(files::WriteAtomic(
      File("data"),
      std::string_view(reinterpret_cast<const char*>(hostile.bytes.data()), hostile.bytes.size()), error))
      << error;
  Session& run = Start();
  EXPECT_EQ(run.Save().videos.size(), 1u) << "only the first video of an empty start";
  EXPECT_TRUE(fs::exists(File("data"))) << "a file of the old layout is never changed";
  EXPECT_TRUE(run.Save().Save()) << "and does not hold up saving";
  int refusals = 0;
  std::string all;
  for (const auto& line : run.log.Lines()) {
    all += line.text + "\n";
    if (line.level == Log::Level::Error && line.text.find("cannot be read") != std::string::npos) ++refusals;
  }
  EXPECT_EQ(refusals, 1) << all;
}

}  // namespace
}  // namespace plk
