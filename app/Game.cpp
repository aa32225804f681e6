#include "app/Game.h"

#include <chrono>
#include <fstream>

#include "app/StateDump.h"
#include "platform/FileSystem.h"
#include "platform/Scene.h"
#include "scene/GameScene.h"

namespace plk {

Game::Game(Options options) : _options(std::move(options)) {}

Game::~Game() = default;

bool Game::Start(std::string& error) {
  std::string contentDir = _options.contentDir.empty() ? PLINKORA_CONTENT_DIR : _options.contentDir;
  _content = Content::Load(contentDir, error);
  if (!_content) return false;
  if (!_sprites.LoadFile(files::Join(contentDir, "sprites.json"), error)) return false;

  std::string dataDir = _options.dataDir.empty() ? files::DefaultDataDirectory("plinkora") : _options.dataDir;
  if (!files::MakeDirectories(dataDir, error)) return false;
  _prefs = std::make_unique<PlayerPrefs>(files::Join(dataDir, "prefs"));
  _prefs->Load(_log);

  if (!_options.inputFile.empty()) {
    _script = InputScript::Load(_options.inputFile, error);
    if (!_script) return false;
  }

  std::uint64_t seed = _options.seedGiven ? _options.seed
                       : _options.headless
                           ? 1
                           : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  _scene = std::make_unique<Scene>(_log, *_prefs, seed);
  BuildGameScene(*_scene, *_content);
  _scene->Begin();
  return true;
}

bool Game::Frame(double dt, std::string& error) {
  if (_script) {
    auto set = [this](const std::string& field, double value) { return SetField(*_scene, field, value); };
    if (!_script->Apply(_frame, *_scene, set, error)) return false;
  }
  _scene->Step(dt);
  ++_frame;
  return true;
}

long Game::DefaultFrames() const {
  long scripted = _script ? _script->LastFrame() + 1 : 0;
  return std::max(1L, scripted);
}

bool Game::WriteDump(std::string& error) {
  if (_options.dumpState.empty()) return true;
  std::ofstream out(_options.dumpState);
  out << DumpState(*_scene).dump(2) << '\n';
  if (!out) {
    error = "cannot write " + _options.dumpState;
    return false;
  }
  return true;
}

}  // namespace plk
