#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/TestAds.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/JobPool.h"
#include "platform/base/Log.h"
#include "platform/base/SystemClock.h"
#include "platform/core/GameServices.h"
#include "platform/core/StandInServices.h"
#include "platform/desktop/SystemUrlOpener.h"
#include "platform/net/CurlWebClient.h"
#include "platform/render/FontMeasure.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/OffscreenCapture.h"
#include "platform/render/SdlClipboard.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"

namespace plk {

class Clock;
class DesktopNotifications;
class Renderer;
class Scene;
class WebClient;

// One run of the game as the command line asked for it: content, the player's store, the outside
// services, the scene and the scripted input, stepped frame by frame by the headless loop or the window
// loop. The scene may be replaced between two frames (a reload), so callers ask for it each frame.
class Game {
 public:
  // What a tool that plays the game in a time of its own puts in the world's place (headless runs
  // only): the time service and the computer's clock, which offline earnings read, and whether the
  // clips are decoded (the economy never looks at a picture).
  struct World {
    WebClient* web = nullptr;
    Clock* clock = nullptr;
    bool pictures = true;
  };
  explicit Game(Options options);
  Game(Options options, World world);
  ~Game();

  // Loads content and progress and builds the scene; false with a message that names the problem.
  bool Start(std::string& error);
  // Delivers this frame's scripted input and steps the scene, then carries out a reload the scene
  // asked for; false when a script line fails.
  bool Frame(double dt, std::string& error);
  // Saves as at quitting, ends the scene and builds a new one from the saved state.
  void Reload();
  // Reads the content folder again (layouts, texts, every file) and, when it is good, reloads the scene
  // from it; a fault keeps the scene as it is and is logged in one line. False then.
  bool ReloadContent();
  // The renderer that draws the game, for screen capture; null when none draws.
  void SetRenderer(Renderer* renderer) { _capture.renderer = renderer; }
  // The player quits: every component gets its last word (the game saves).
  void Quit();
  // Frames to run when the command line gave no count.
  long DefaultFrames() const;
  // Writes --dump-state if asked; false with a message on failure.
  bool WriteDump(std::string& error);
  // After Quit: false, with the reason, when the progress of this run is not on disk (the last save
  // failed, or saving stayed off because the loaded save could not be used).
  bool ProgressSaved(std::string& why) const;

  // The window's icon, a PNG of the content.
  std::string WindowIcon() const;
  // The data directory this run uses.
  std::string DataDirectory() const { return DataDirectoryOf(_options); }
  // The data directory the command line names (or the default one), absolute.
  static std::string DataDirectoryOf(const Options& options);
  // Removes the player's saved files (and their backups) from the data directory; returns what went.
  static std::vector<std::string> RemoveProgress(const std::string& dataDir);

  Scene& GetScene() { return *_scene; }
  const SpriteLibrary& Sprites() const { return _sprites; }
  const Options& options() const { return _options; }
  Log& log() { return _log; }

 private:
  Options _options;
  World _world;
  // The content, checked, with the time service the command line asks for; null with `error`.
  std::unique_ptr<Content> LoadContent(std::string& error) const;

  Log _log;
  std::string _contentDir;
  std::unique_ptr<Content> _content;
  SpriteLibrary _sprites;
  std::unique_ptr<PlayerPrefs> _prefs;
  // The run's worker threads. Joined after the scene ends (whose jobs have all ended then) and before the
  // store goes that the save's writing uses.
  JobPool _jobs;
  // The window's services. Headless runs take the stand-ins for sound and links; they keep the real
  // capture (--screenshot), clock and web (reached only when --time-api names a service).
  AudioDevice _audio;
  FrameCapture _capture;
  // Headless: draws the scene when a capture is asked for.
  OffscreenCapture _offscreen{_sprites, [this] { return _scene.get(); }};
  SdlClipboard _clipboard;
  // The leaderboard kept on this computer, or the shared one that the command line or a setting names.
  std::unique_ptr<GameServices> _games;
  SystemUrlOpener _urls;
  CurlWebClient _web;
  SystemClock _clock;
  // The window's reminders, kept in the data directory for the delivery run.
  std::unique_ptr<DesktopNotifications> _reminders;
  // Headless too, so a layout that follows a text's width is the same with and without a window.
  FontMeasure _fontMeasure;
  StandInServices _standIns;
  // A real camera, when --camera names one or "auto" finds one in the window.
  std::unique_ptr<CameraSource> _camera;
  // The advertisements, headless and in the window alike: our own spots, or a network that fails on
  // purpose when --ads asks for one.
  HouseAds _houseAds;
  std::unique_ptr<TestAds> _testAds;
  SceneSettings _settings;
  std::unique_ptr<Scene> _scene;
  std::optional<InputScript> _script;
  long _frame = 0;
};

}  // namespace plk
