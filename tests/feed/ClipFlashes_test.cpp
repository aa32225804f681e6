#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FlashMeter.h"
#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// Every clip the game ships (the feed's stock clips, the house advertisements' clips) played twice
// round as the game loops it, the seam included: none may flash more than three times in any second.
TEST(ClipFlashesTest, NoShippedClipFlashesMoreThanThreeTimesASecond) {
  std::vector<fs::path> clips;
  for (const auto& entry : fs::directory_iterator(fs::path(PLINKORA_CONTENT_DIR) / "../assets/clips"))
    if (entry.path().extension() == ".mp4") clips.push_back(entry.path());
  ASSERT_FALSE(clips.empty());
  for (const fs::path& clip : clips) {
    SCOPED_TRACE(clip.filename().string());
    Log log;
    PlayerPrefs prefs;
    Scene scene{log, prefs, 1};
    scene.Begin();
    auto& player = scene.CreateObject("Clip").AddComponent<VideoPlayer>();
    player.url = clip.string();
    // Decoded small: a flash covers a large share of the picture, not its detail.
    player.targetTexture = std::make_shared<Texture>();
    player.targetTexture->shownHeight = 160;
    scene.Step(1.0 / 60);
    ASSERT_TRUE(player.WaitForFirstFrame(20));
    FlashMeter meter;
    std::uint64_t version = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
      scene.Step(1.0 / 60);
      const Texture& picture = *player.targetTexture;
      if (picture.version != version) {
        version = picture.version;
        meter.Add(picture, scene.Time());
      }
      if (player.Length() > 0 && scene.Time() > 2 * player.Length()) break;
    }
    EXPECT_GT(meter.Frames(), 20 * player.Length()) << "played at ten pictures a second or more";
    EXPECT_LE(meter.MostFlashesInASecond(), 3) << "around " << meter.WorstSecond() << " s";
  }
}

}  // namespace
}  // namespace plk
