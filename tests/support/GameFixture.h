#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StandInServices.h"
#include "platform/net/CurlWebClient.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"
#include "tests/support/TempDir.h"

namespace plk {

class SaveScript;
class VideoObject;
class eCPM;
class RevenueHandler;

// The real game scene, built from the shipped content and run headless at 60 frames per second.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override;
  // The fixture publishes one video at the start unless a test suite wants an empty channel.
  bool startWithVideo = true;
  // A player who accepted the privacy policy and finished the first-run guide long ago, unless a suite
  // is about the first run itself.
  bool firstRun = false;
  // Clips decode only for suites about playback; elsewhere panels keep their placeholder.
  bool playClips = false;
  // The videos go to files of a fresh data directory (so that a reload finds them), not only to memory.
  bool saveFiles = false;
  // Changes the shipped content before the scene is built (a suite about a setting).
  std::function<void(Content&)> adjustContent;
  // Does what the game does when the scene asks for a reload: saves as at quitting, ends the scene,
  // builds a new one from the saved state and runs its first frame.
  void Reload();
  // Runs frames of game time.
  void Frames(int count, double dt = kFrame);
  void Seconds(double seconds);
  // A tap on the video area, one frame each.
  void TapVideo(int times = 1);
  // A tap on the centre of a named object, or of the object at a path from the root ("A/B/C"), as a
  // player would, then one frame.
  void Click(const std::string& objectName);

  SaveScript& Save();
  VideoObject& Panel();
  eCPM& Meter();
  RevenueHandler& Revenue();

  Log log;
  PlayerPrefs prefs;
  std::optional<Content> content;
  // Quiet stand-ins; unscripted web requests go out for real, to the loopback servers tests start.
  StandInServices services;
  CurlWebClient loopback;
  std::optional<TempDir> dataDir;
  // What the scene is made from (Reload makes the next one from the same).
  SceneSettings settings;
  std::unique_ptr<Scene> scene;
};

}  // namespace plk
