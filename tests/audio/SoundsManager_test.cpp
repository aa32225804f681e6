/*
 * Plays sound effects in the real game scene and checks which of them sound, for how long and how
 * many at once. A playback shows up in two places: as a child object named "Sound" under the
 * player, which goes when the clip ends, and as a voice recorded by the silent audio service,
 * which stays in the record after it has stopped. A rise in recorded voices therefore proves a
 * start, while live children and unstopped voices tell what still sounds.
 */
#include "audio/SoundsManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/AudioSource.h"
#include "shop/Upgrade.h"
#include "tests/support/GameFixture.h"
#include "ui/AchievementToast.h"

namespace plk {
namespace {

class SoundsTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // These tests count the carriers of the effects they play: the achievement card (the first video's at
    // the start, the first upgrade's later) stays quiet, and what it played already has ended.
    scene->FindObjectOfType<AchievementToast>()->sounds = nullptr;
    Seconds(3);
  }
  SoundsManager& Player() { return *scene->ComponentWithTag<SoundsManager>(tags::kAudioManager); }
  const Sound& Entry(const char* name) { return *FindSound(Player().sounds, name); }
  // Live carrier objects of effects.
  int Carriers() {
    int n = 0;
    for (const auto& child : Player().Object().Children())
      if (child->name == "Sound" && !child->IsDestroyed()) ++n;
    return n;
  }
  // The voices started for an effect, oldest first.
  std::vector<const SilentAudio::Voice*> Voices(const char* name) {
    // Stopped voices are included, so the size is the number of starts so far. The pointers lead
    // into services.audio.voices itself, not to copies.
    std::vector<const SilentAudio::Voice*> out;
    for (const auto& v : services.audio.voices)
      if (v.file == Entry(name).clip) out.push_back(&v);
    return out;
  }
  int Playing(const char* name) {
    auto voices = Voices(name);
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](auto* v) { return !v->stopped; }));
  }
  void BuyFirstRow() {
    // Refilled before each purchase, so that the price cannot be what keeps the effect silent.
    Save().money = 1e9f;
    Save().upgrades.at(0)->Buy();
  }
};

TEST_F(SoundsTest, APurchasePlaysTheBuyEffectOnlyWithTheSoundSwitchOn) {
  struct Case {
    const char* name;
    int sound;  // the "Sound" preference; -1 leaves it unset
    int carriers;
  };
  const Case cases[] = {{"switched off", 0, 0}, {"switched on", 1, 1}, {"never set: on", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seconds(5);  // earlier carriers have gone
    if (c.sound < 0)
      prefs.DeleteKey("Sound");
    else
      prefs.SetInt("Sound", c.sound);
    // The record keeps the voices of earlier cases, so each case is judged by the difference: one
    // more with the switch on or unset, none with it off.
    std::size_t before = Voices("buy").size();
    BuyFirstRow();
    EXPECT_EQ(Carriers(), c.carriers);
    ASSERT_EQ(Voices("buy").size(), before + c.carriers);
    EXPECT_EQ(Player().isPlaying, c.sound != 0);
    if (c.carriers) {
      const SilentAudio::Voice& v = *Voices("buy").back();
      EXPECT_FLOAT_EQ(v.volume, Entry("buy").volume);
      EXPECT_FLOAT_EQ(v.pitch, Entry("buy").pitch);
      EXPECT_FALSE(v.loop);
    }
  }
}

TEST_F(SoundsTest, QuickPurchasesOverlapEachOnItsCarrierUntilTheClipEnds) {
  BuyFirstRow();
  BuyFirstRow();
  EXPECT_EQ(Carriers(), 2);
  EXPECT_EQ(Playing("buy"), 2);
  float length = Player().g->GetComponent<AudioSource>()->ClipLength();
  ASSERT_GT(length, 0.3f);
  ASSERT_LT(length, 2.f);
  // Lands 0.1 s before the clip ends, and the next wait 0.1 s after it: for a 0.5 s clip the
  // checks fall at 0.4 s and 0.6 s. The lower bound on the length keeps this wait above zero.
  Seconds(length - 0.1);
  EXPECT_EQ(Carriers(), 2) << "still sounding";
  Seconds(0.2);
  EXPECT_EQ(Carriers(), 0);
  EXPECT_EQ(Playing("buy"), 0) << "a carrier takes its sound with it";
  // Stop after the last carrier has gone changes nothing.
  Player().Stop("buy");
  EXPECT_FALSE(log.Contains("not found"));
}

TEST_F(SoundsTest, ABurstOfTheSameEffectKeepsOnlyTheNewestFour) {
  for (int i = 0; i < 7; ++i) Player().Play("tap");
  Frames(1);
  EXPECT_EQ(Carriers(), 4);
  auto voices = Voices("tap");
  ASSERT_EQ(voices.size(), 7u);
  // Voices come oldest first, so 7 plays with 4 kept leave numbers 0 to 2 stopped and 3 to 6
  // sounding.
  for (std::size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(voices[i]->stopped, i < 3) << "voice " << i;
  Player().Play("buy");
  EXPECT_EQ(Carriers(), 5) << "other effects do not count";
}

TEST_F(SoundsTest, StopCutsTheLatestPlaybackAndUnknownNamesAreLoggedAndIgnored) {
  Player().Play("coins");
  Player().Stop("coins");
  EXPECT_EQ(Playing("coins"), 0);
  for (const char* call : {"Play", "Stop"}) {
    SCOPED_TRACE(call);
    // Emptied on each pass, so the one message counted below belongs to this call alone.
    log.Clear();
    if (call[0] == 'P')
      Player().Play("trumpet");
    else
      Player().Stop("trumpet");
    EXPECT_EQ(log.Count("Sound: trumpet not found"), 1);
  }
  Player().Play("buy");
  EXPECT_EQ(Playing("buy"), 1) << "the player goes on";
}

TEST_F(SoundsTest, LevelUpAndTheScenesControlsPlayTheirEffects) {
  Save().currentFollows = Save().followersToLevelUp;
  Frames(1);
  EXPECT_EQ(Voices("level_up").size(), 1u);

  TapVideo();
  EXPECT_EQ(Voices("tap").size(), 1u);
  Panel().v->ViewsUnWithdrawed = 5000;
  Click("Withdraw");
  EXPECT_EQ(Voices("coins").size(), 1u);
  prefs.SetInt("Sound", 0);
  TapVideo();
  // Every start so far is counted, so a second tap that sounded would make this 2.
  EXPECT_EQ(Voices("tap").size(), 1u) << "switched off at once";
}

}  // namespace
}  // namespace plk
