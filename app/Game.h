#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SpriteLibrary.h"
#include "scene/Content.h"

namespace plk {

class Scene;

// One run of the game as the command line asked for it: content, the player's store, the scene and
// the scripted input, stepped frame by frame by the headless loop or the window loop.
class Game {
 public:
  explicit Game(Options options);
  ~Game();

  // Loads content and progress and builds the scene; false with a message that names the problem.
  bool Start(std::string& error);
  // Delivers this frame's scripted input and steps the scene; false when a script line fails.
  bool Frame(double dt, std::string& error);
  // The player quits: every component gets its last word (the game saves).
  void Quit();
  // Frames to run when the command line gave no count.
  long DefaultFrames() const;
  // Writes --dump-state if asked; false with a message on failure.
  bool WriteDump(std::string& error);

  // The data directory this run uses.
  std::string DataDirectory() const;
  // Removes the player's saved files (and their backups) from the data directory; returns what went.
  static std::vector<std::string> RemoveProgress(const std::string& dataDir);

  Scene& GetScene() { return *_scene; }
  const SpriteLibrary& Sprites() const { return _sprites; }
  const Options& options() const { return _options; }
  Log& log() { return _log; }

 private:
  Options _options;
  Log _log;
  std::optional<Content> _content;
  SpriteLibrary _sprites;
  std::unique_ptr<PlayerPrefs> _prefs;
  std::unique_ptr<Scene> _scene;
  std::optional<InputScript> _script;
  long _frame = 0;
};

}  // namespace plk
