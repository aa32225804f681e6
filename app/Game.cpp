#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/ContentLocation.h"
#include "app/StateDump.h"
#include "game/SaveScript.h"
#include "platform/base/FileSystem.h"
#include "platform/core/Scene.h"
#include "platform/desktop/DesktopMotion.h"
#include "platform/desktop/DesktopNotifications.h"
#include "platform/media/Ffmpeg.h"
#include "platform/media/V4l2Camera.h"
#include "platform/net/HttpLeaderboard.h"
#include "platform/net/LocalLeaderboard.h"
#include "platform/render/FontStack.h"
#include "platform/render/Renderer.h"
#include "platform/storage/SaveTransaction.h"
#include "scene/LayoutCheck.h"

namespace plk {

Game::Game(Options options) : _options(std::move(options)) {}

Game::Game(Options options, World world) : _options(std::move(options)), _world(world) {}

Game::~Game() = default;

bool Game::Start(std::string& error) {
  media::QuietFfmpeg();
  // fontconfig's cache loads on a worker while the content does here.
  _jobs.Submit([] { FontStack::Prepare(); });
  _contentDir = ContentLocation::OfThisExecutable().Find(_options.contentDir, error);
  if (_contentDir.empty()) return false;
  _content = LoadContent(error);
  if (!_content) return false;
  if (!_sprites.LoadFolder(files::Join(_contentDir, "../assets/sprites"), error, &_jobs)) return false;

  std::string dataDir = DataDirectory();
  if (!files::MakeDirectories(dataDir, error)) return false;
  _prefs = std::make_unique<PlayerPrefs>(files::Join(dataDir, "prefs"));
  SaveScript::PrepareStore(*_prefs);
  // A save that cannot be read (not damaged: unreadable) stops the start, so nothing overwrites it.
  if (!_prefs->Load(_log, error)) return false;

  if (!_options.inputFile.empty()) {
    _script = InputScript::Load(_options.inputFile, error);
    if (!_script) return false;
  }

  std::uint64_t seed =
      _options.seedGiven ? _options.seed
      : _options.headless
          ? 1
          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  _settings.content = _content.get();
  _settings.dataDirectory = dataDir;
  _settings.seed = seed;
  _settings.screen = {
      _options.screenWidth,
      _options.screenHeight,
      {0, 0, static_cast<float>(_options.screenWidth), static_cast<float>(_options.screenHeight)}};
  // Like the time service, headless runs reach a shared leaderboard only when the command line names one.
  std::string leaderboard = _options.leaderboardUrl ? *_options.leaderboardUrl
                            : _options.headless     ? ""
                                                    : _content->leaderboardUrl;
  if (leaderboard.empty()) {
    _games = std::make_unique<LocalLeaderboard>(files::Join(dataDir, "leaderboard.json"), _log);
  } else {
    if (!HttpLeaderboard::AcceptsAddress(leaderboard, _options.leaderboardUrl.has_value(), error))
      return false;
    std::string secure;
    if (!HttpLeaderboard::AcceptsAddress(leaderboard, false, secure))
      _log.Warning("The leaderboard is reached without encryption: " + leaderboard);
    _games =
        std::make_unique<HttpLeaderboard>(_web, leaderboard, files::Join(dataDir, "leaderboard-token.json"));
  }
  if (_options.headless) {
    Services real;
    real.capture = &_offscreen;
    real.games = _games.get();
    real.web = _world.web ? _world.web : &_web;
    real.clock = _world.clock ? _world.clock : static_cast<Clock*>(&_clock);
    real.text = &_fontMeasure;
    real.jobs = &_jobs;
    _settings.services = _standIns.Fill(real);
  } else {
    // The window follows the clock and reaches the world; sound is optional.
    _settings.realTime = true;
    _settings.desktopReducesMotion = DesktopPrefersReducedMotion();
    if (!_audio.Open(error)) _log.Info("Sound off: " + error);
    error.clear();
    _settings.services = {&_audio, &_capture, &_urls, &_web, &_clock};
    _settings.services.jobs = &_jobs;
    if (!_audio.IsOpen()) _settings.services.audio = &_standIns.audio;
    _reminders = std::make_unique<DesktopNotifications>(dataDir, _log);
    _settings.services.notifications = _reminders.get();
    _settings.services.text = &_fontMeasure;
    _settings.services.clipboard = &_clipboard;
    _settings.services.games = _games.get();
  }
  // Headless runs use the test picture unless a device is named.
  if (_options.camera.rfind("/dev/", 0) == 0) {
    _camera = std::make_unique<V4l2Camera>(std::vector<std::string>{_options.camera});
  } else if (_options.camera == "auto" && !_options.headless && !V4l2Camera::FindDevices().empty()) {
    _camera = std::make_unique<V4l2Camera>();
  }
  _settings.services.camera = _camera ? _camera.get() : &_standIns.camera;
  if (_options.ads == "house") {
    _houseAds.SetSpots(_content->adSpots);
    _houseAds.loadSeconds = _content->adLoadSeconds;
    _settings.services.ads = &_houseAds;
  } else {
    _testAds = std::make_unique<TestAds>(_options.ads == "fail"    ? TestAds::Mode::fail
                                         : _options.ads == "never" ? TestAds::Mode::never
                                                                   : TestAds::Mode::unshowable);
    _settings.services.ads = _testAds.get();
  }
  _scene = MakeGameScene(_settings, _log, *_prefs);
  return true;
}

void Game::Reload() {
  // The renderer has to let go of the old scene before that scene is handed over and replaced.
  if (_capture.renderer) _capture.renderer->ForgetScene();
  _scene = ReloadGameScene(std::move(_scene), _settings, _log, *_prefs);
}

std::unique_ptr<Content> Game::LoadContent(std::string& error) const {
  auto content = LoadCheckedContent(_contentDir, error);
  if (!content) return nullptr;
  // Scripted and headless runs stay off the network unless a service is named for them.
  if (_options.timeApi)
    content->timeApiUrl = *_options.timeApi;
  else if (_options.headless)
    content->timeApiUrl.clear();
  if (!_world.pictures)
    for (VideoToChoose& category : content->categories) category.video.clear();
  return std::make_unique<Content>(std::move(*content));
}

bool Game::ReloadContent() {
  std::string error;
  std::unique_ptr<Content> fresh = LoadContent(error);
  if (!fresh) {
    _log.Error("The content was not reloaded: " + error);
    return false;
  }
  // The scene refers to the old content until the reload has ended it.
  std::unique_ptr<Content> old = std::exchange(_content, std::move(fresh));
  _settings.content = _content.get();
  Reload();
  return true;
}

bool Game::Frame(double dt, std::string& error) {
  if (_script) {
    auto set = [this](const std::string& field, double value) { return SetField(*_scene, field, value); };
    if (!_script->Apply(_frame, *_scene, set, error)) return false;
  }
  _scene->Step(dt);
  // What FFmpeg's threads wrote meanwhile, in the game's log.
  for (auto& [level, text] : media::TakeFfmpegLines()) _log.Write(level, text);
  ++_frame;
  if (_scene->ReloadRequested()) Reload();
  return true;
}

std::string Game::WindowIcon() const {
  return files::Join(_contentDir, "../assets/icon.png");
}

std::string Game::DataDirectoryOf(const Options& options) {
  // Absolute, so what the game keeps of it (a recorded clip's file) means the same from any directory.
  std::string dir = options.dataDir.empty() ? files::DefaultDataDirectory("plinkora") : options.dataDir;
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(dir, ec).lexically_normal().string();
  if (ec || absolute.empty()) return dir;
  if (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

std::vector<std::string> Game::RemoveProgress(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> removed;
  std::error_code ec;
  if (!fs::is_directory(dataDir, ec)) return removed;
  // leaderboard.json is not in this list, so the local leaderboard stays.
  const std::string saves[] = {"prefs", "data", "recordedVideos", "manifest"};
  for (const auto& entry : fs::directory_iterator(dataDir, ec)) {
    std::string name = entry.path().filename().string();
    for (const std::string& save : saves) {
      // The file itself and its backups, set-aside copies and unfinished writes.
      bool ours = name == save ||
                  (name.starts_with(save + ".") &&
                   (name.find(".bak") != std::string::npos || name.find(".bad-") != std::string::npos ||
                    name.ends_with(".tmp") || name.ends_with(".new") || SaveTransaction::IsOwnFile(name)));
      // "prefs" and "prefs.bak" go; "prefs_old.bak" stays, as the dot must directly follow the
      // save's name. Folders are left alone, and a path is listed only when its removal worked.
      if (ours && fs::is_regular_file(entry.path(), ec) && fs::remove(entry.path(), ec))
        removed.push_back(entry.path());
    }
  }
  // A directory is read in no particular order, so sorting gives the caller a stable list.
  std::sort(removed.begin(), removed.end());
  return removed;
}

void Game::Quit() {
  if (_scene) _scene->Quit();
}

long Game::DefaultFrames() const {
  // A last scripted frame of 120 gives 121 frames; without a script the result is 1.
  long scripted = _script ? _script->LastFrame() + 1 : 0;
  return std::max(1L, scripted);
}

bool Game::ProgressSaved(std::string& why) const {
  // The save notice is shown whenever progress cannot be saved and hidden by the next good save, so after
  // the last save it tells whether this run's progress reached the disk. Every way to it logs the reason
  // as an error first.
  const SaveScript* save = _scene ? _scene->FindObjectOfType<SaveScript>() : nullptr;
  if (!save || !save->saveNotice || !save->saveNotice->ActiveSelf()) return true;
  const auto& lines = _log.Lines();
  auto reason = std::find_if(lines.rbegin(), lines.rend(),
                             [](const Log::Line& line) { return line.level == Log::Level::Error; });
  why = reason != lines.rend() ? reason->text : "no reason was logged";
  return false;
}

bool Game::WriteDump(std::string& error) {
  if (_options.dumpState.empty()) return true;
  std::ofstream out(_options.dumpState);
  // Paths and log lines may hold bytes that are not UTF-8 (a data folder named so): shown as U+FFFD.
  out << DumpState(*_scene).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out) {
    error = "cannot write " + _options.dumpState;
    return false;
  }
  return true;
}

}  // namespace plk
