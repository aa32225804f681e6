/*
 * Takes a clip through its whole life with a synthetic camera: the camera screen opens from the
 * new-video page, a recording starts after an optional countdown, can be paused, stopped or
 * swapped to the other camera, and then goes to the composer, the save and the feed. Two flags of
 * the camera component carry the state: started stays set through a pause, while recording drops.
 * Stop is shown only during a pause, so tests press Record again before it. Times are counted in
 * game frames, 60 to the second.
 */
#include "create/WebCam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "create/RecordButton.h"
#include "create/VideoHandler.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/InputField.h"
#include "platform/core/RawImage.h"
#include "platform/core/Text.h"
#include "platform/media/VideoPlayer.h"
#include "tests/support/GameFixture.h"
#include "ui/PanelHandler.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// The game with its camera screen open on a small test picture, saving to a data directory of its own.
class WebCamTest : public GameFixture {
 protected:
  // Files and camera are chosen before GameFixture::SetUp, which starts the game with them.
  void SetUp() override {
    saveFiles = true;
    services.camera = SyntheticCamera(96, 160);
    GameFixture::SetUp();
  }

  // Looked up by tag on each call, so these helpers still hold after Reload has replaced the
  // scene.
  WebCam& Cam() { return *scene->ComponentWithTag<WebCam>(tags::kWebcam); }
  RecordButton& Ring() { return *Cam().recordButton; }
  VideoHandler& Composer() { return *scene->ComponentWithTag<VideoHandler>(tags::kVids); }
  bool StopShown() { return Cam().stopRecordingButton->Object().ActiveInHierarchy(); }
  bool ComposerOpen() { return Composer().anim->GetBool("isOpened"); }
  // Countdown digits are separate children of the main canvas that come and go, so the pointers
  // are good only until the next frame.
  std::vector<GameObject*> Numbers() {
    std::vector<GameObject*> found;
    for (const auto& child : Cam().mainCanvas->Children())
      if (child->name == "Countdown") found.push_back(child.get());
    return found;
  }
  void Open() {
    scene->ComponentWithTag<PanelHandler>(tags::kPanelHandler)->ClickNewVid();
    Frames(1);
    Click("RecordClip");  // the new-video page's camera card
    Frames(2);
  }
  // Records for `seconds` of game time, or until the recording stops by itself.
  void RecordFor(double seconds) {
    // Half a frame is added so that the cast rounds: 4.2 s gives 252 frames even if the product
    // falls just below. The loop watches started, not recording, so it ends when the recording is
    // finished.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5) && Cam().started; ++i) Frames(1);
  }
};

TEST_F(WebCamTest, TheCameraCardOpensTheLivePicture) {
  Open();
  ASSERT_TRUE(Cam().screen->enabled);
  ASSERT_TRUE(Cam().texture);
  EXPECT_EQ(Cam().texture->width, 96);
  EXPECT_EQ(Cam().rawImage->texture, Cam().texture);
  EXPECT_FALSE(Cam().texture->rgba.empty());
  // The version rises when a new picture arrives, so comparing it shows movement without comparing
  // pixels.
  auto before = Cam().texture->version;
  Frames(4);
  EXPECT_GT(Cam().texture->version, before) << "the picture moves";
  Click("Close");
  EXPECT_FALSE(Cam().screen->enabled);
  EXPECT_FALSE(services.camera.IsPlaying()) << "the camera goes off with the screen";
}

TEST_F(WebCamTest, ThreeDelayPressesReturnToZeroWhichStartsAtOnce) {
  Open();
  std::vector<std::string> labels;
  for (int i = 0; i < 3; ++i) {
    Click("Delay");
    labels.push_back(Cam().countdownIcon->text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"3s", "5s", "0s"}));
  EXPECT_EQ(Cam().delayInSec, 0);
  Click("Record");
  EXPECT_TRUE(Cam().started);
  EXPECT_TRUE(Cam().recording);
  EXPECT_TRUE(Numbers().empty());
}

TEST_F(WebCamTest, AFiveSecondDelayShowsFiveToOneEachUntilTheNextAndTheLastForOnePointTwoFiveSeconds) {
  Open();
  Click("Delay");
  Click("Delay");
  ASSERT_EQ(Cam().delayInSec, 5);
  Click("Record");
  // Each number by its text: the frames it was there.
  std::map<std::string, int> alive;
  std::vector<std::string> order;
  int startedAt = -1;
  std::size_t mostAtOnce = 0;
  // Eight seconds cover the five of the delay and the whole of the last digit, which appears at 4
  // s and stays until about 5.25 s, after the recording has begun.
  for (int frame = 0; frame < 8 * 60; ++frame) {
    mostAtOnce = std::max(mostAtOnce, Numbers().size());
    for (GameObject* n : Numbers()) {
      const std::string& text = n->GetComponent<Text>()->text;
      if (!alive.count(text)) order.push_back(text);
      ++alive[text];
    }
    if (Cam().started && startedAt < 0) startedAt = frame;
    Frames(1);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_NEAR(startedAt / 60.0, 5, 0.1) << "the recording starts after the delay";
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(mostAtOnce, 1u) << "the outgoing digit never overlaps the incoming one";
  // One second is 60 counted frames; "1" has no successor to replace it and reaches about 75.
  for (auto& [text, count] : alive)
    EXPECT_NEAR(count / 60.0, text == "1" ? 1.25 : 1.0, 3.0 / 60) << text;  // a frame or two of rounding
}

TEST_F(WebCamTest, APauseAtFourSecondsKeepsTheRingAndStopsAfterSixMore) {
  // Two clips recorded before: the new one is the third.
  Save().AddNewVideoPath("/nowhere/one.mp4");
  Save().AddNewVideoPath("/nowhere/two.mp4");
  Open();
  EXPECT_FALSE(StopShown()) << "idle";
  Click("Record");
  RecordFor(4.2);  // 0.2 s before the ring starts counting
  EXPECT_FALSE(StopShown()) << "recording";
  Click("Record");
  EXPECT_TRUE(Cam().started);
  EXPECT_FALSE(Cam().recording);
  EXPECT_TRUE(StopShown()) << "paused";
  // The ring fills over ten seconds after its wait of 0.2 s: 4.2 - 0.2 leaves 4 s, so 0.4.
  EXPECT_NEAR(Ring().countdown->fillAmount, 0.4, 0.02);
  double clockAtPause = Cam().clock.Timestamp();
  Seconds(2);
  EXPECT_EQ(Cam().clock.Timestamp(), clockAtPause) << "the clock stands still while paused";
  EXPECT_NEAR(Ring().countdown->fillAmount, 0.4, 0.02);
  Click("Record");
  EXPECT_FALSE(StopShown()) << "resumed";
  int frames = 0;
  // The cap of 1200 frames, 20 s, ends the loop if the recording never stops by itself.
  while (Cam().started && frames < 1200) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 6.2, 0.1) << "six more recorded seconds after the ring's wait";
  ASSERT_EQ(Save().videoPaths.size(), 3u);
  EXPECT_EQ(Save().videoPaths.back().value_or(""), "recordings/clip-3.mp4") << "kept relative to the data";
  const std::string path = Save().ClipPath(2).value_or("");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::path(path).parent_path(), dataDir->path / "recordings");
  // A recorded clip's category is 1000 plus its index in videoPaths, so the third clip gives 1002.
  EXPECT_EQ(Composer().choosed_type, 1002);
  EXPECT_TRUE(ComposerOpen());
  EXPECT_FALSE(Cam().mainCanvas->ActiveSelf());
  EXPECT_TRUE(Cam().preview->ActiveInHierarchy());
  EXPECT_FALSE(Cam().selection->ActiveSelf());
  VideoPlayer& preview = *Cam().preview->Find("Clip")->GetComponent<VideoPlayer>();
  ASSERT_TRUE(preview.WaitForFirstFrame(10));
  Seconds(1.5);
  EXPECT_EQ(preview.url, path);
  EXPECT_TRUE(preview.isLooping);
  EXPECT_TRUE(preview.IsPlaying());
  // Ten seconds on the ring and its two waits of 0.2 s, at the start and at the resume.
  EXPECT_NEAR(preview.Length(), 10.4, 1.0 / 30 + 1e-6);
  // Cancelling the composer brings the camera screen back as it was.
  Click("Cancel");
  Seconds(1);
  EXPECT_TRUE(Cam().screen->enabled);
  EXPECT_TRUE(Cam().mainCanvas->ActiveSelf());
}

TEST_F(WebCamTest, ThePublishedClipPlaysInTheFeedAfterARestartAndAMissingFileShowsThePlaceholder) {
  Open();
  Click("Record");
  RecordFor(1);
  Click("Record");
  Click("Stop");
  ASSERT_TRUE(ComposerOpen());
  const std::string path = Save().ClipPath(Save().videoPaths.size() - 1).value_or("");
  std::size_t before = Save().videos.size();
  Save().money = 1e6f;
  Composer().inptf->SetText("my own clip");
  Seconds(1);
  Click("Publish");
  Seconds(1);
  ASSERT_EQ(Save().videos.size(), before + 1);
  EXPECT_EQ(Save().videos.back()->Type, 1000 + static_cast<int>(Save().videoPaths.size()) - 1);
  EXPECT_FALSE(Cam().screen->enabled) << "publishing goes back to the feed";

  struct Case {
    const char* name;
    bool removeFile;
    bool plays;
  };
  // The cases share one save and run in this order because the file, once removed, stays gone.
  for (const Case& c : {Case{"after a restart", false, true}, Case{"file gone", true, false}}) {
    SCOPED_TRACE(c.name);
    if (c.removeFile) fs::remove(path);
    Reload();
    Seconds(1);
    VideoObject* shown = nullptr;
    // The panel in view is known by an enabled player and a type in the recorded range; v is
    // tested first because a panel may have no video.
    for (VideoObject* p : scene->FindObjectsOfType<VideoObject>())
      if (p->v && p->v->Type >= Video::kFirstRecorded && p->videoPlayer->enabled) shown = p;
    ASSERT_NE(shown, nullptr) << "the recorded video is in view";
    VideoObject& panel = *shown;
    // The panel keeps the clip's path even when the file is gone; it is the player that then stays
    // unprepared.
    EXPECT_EQ(panel.videoPlayer->url, path);
    if (c.plays) {
      ASSERT_TRUE(panel.videoPlayer->WaitForFirstFrame(10));
      Seconds(0.5);
      EXPECT_TRUE(panel.videoPlayer->IsPlaying());
      EXPECT_FALSE(panel.rawImage->texture->rgba.empty());
    } else {
      EXPECT_FALSE(panel.videoPlayer->IsPrepared());
      EXPECT_TRUE(panel.rawImage->texture->rgba.empty()) << "the placeholder shows through";
    }
  }
}

TEST_F(WebCamTest, ARecorderThatCannotWriteAddsNothingAndSaysSoInBothLanguages) {
  // A plain file under the folder's name keeps the folder from being created, so the recorder has
  // nowhere to write.
  std::ofstream(dataDir->path / "recordings") << "a file where the folder would be";
  struct Case {
    int language;
    const char* says;
  };
  for (const Case& c : {Case{0, "could not be saved"}, Case{1, "Nie udało się zapisać klipu"}}) {
    SCOPED_TRACE(c.language);
    prefs.SetInt("language", c.language);
    Reload();
    std::size_t paths = Save().videoPaths.size();
    Open();
    Click("Record");
    RecordFor(1);
    // A recorder that fails may have ended the recording already; only one still running has to be
    // paused and stopped.
    if (Cam().started) {
      Click("Record");
      Click("Stop");
    }
    EXPECT_EQ(Save().videoPaths.size(), paths);
    EXPECT_FALSE(ComposerOpen());
    EXPECT_TRUE(Cam().screen->enabled);
    EXPECT_TRUE(Cam().mainCanvas->ActiveSelf()) << "the player stays on the camera screen";
    EXPECT_FALSE(Cam().started);
    EXPECT_NE(Cam().message->text.find(c.says), std::string::npos) << Cam().message->text;
  }
}

// A name already on disk is never recorded over, a link there (even one to nowhere) included: the
// recorder would write through it to wherever it points.
TEST_F(WebCamTest, TheNextRecordingTakesAFreeNameNeverALink) {
  const fs::path folder = dataDir->path / "recordings";
  fs::create_directories(folder);
  // The number is one more than the count of clips in the save, which is none here.
  EXPECT_EQ(Cam().NextRecordingPath(), (folder / "clip-1.mp4").string());
  std::ofstream(folder / "clip-1.mp4") << "an earlier clip";
  // The link's target does not exist, so a check that follows links, as fs::exists does, would
  // call the name free. With clip-1 and clip-1-2 both taken, clip-1-3 is next.
  fs::create_symlink(dataDir->path / "outside" / "nowhere.mp4", folder / "clip-1-2.mp4");
  EXPECT_EQ(Cam().NextRecordingPath(), (folder / "clip-1-3.mp4").string());
}

TEST_F(WebCamTest, ACameraThatCannotOpenOffersTheTestPicture) {
  // Set before Open, since the camera is started when its screen opens.
  services.camera.failWith = "device busy";
  Open();
  EXPECT_FALSE(Cam().message->text.empty());
  GameObject* offer = Cam().useTestPicture;
  ASSERT_TRUE(offer->ActiveInHierarchy());
  Click("Record");
  EXPECT_FALSE(Cam().counting) << "nothing to record from";
  // Accepting the test picture must clear both the message and the offer, and a picture has to
  // arrive within two frames.
  Click("UseTestPicture");
  Frames(2);
  EXPECT_FALSE(offer->ActiveSelf());
  EXPECT_TRUE(Cam().message->text.empty());
  ASSERT_TRUE(Cam().texture);
  EXPECT_FALSE(Cam().texture->rgba.empty());
}

TEST_F(WebCamTest, ASwapPausesAndTheNewCameraResumesAfterPointSevenSeconds) {
  Open();
  Click("Record");
  RecordFor(1);
  bool front = services.camera.IsFrontFacing();
  Click("Swap");
  EXPECT_NE(services.camera.IsFrontFacing(), front);
  EXPECT_TRUE(Cam().started);
  // The swap only pauses: started stays true, so the same recording goes on with the new camera.
  EXPECT_FALSE(Cam().recording);
  Seconds(0.5);
  EXPECT_FALSE(Cam().recording);
  // The check above came 0.5 s after the swap and the next comes at 0.8 s, on either side of the
  // 0.7 s wait.
  Seconds(0.3);
  EXPECT_TRUE(Cam().recording);
}

}  // namespace
}  // namespace plk
