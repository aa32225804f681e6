#pragma once

#include <filesystem>
#include <memory>

#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/SceneFactory.h"

namespace plk {

struct Content;
class SaveScript;

// One start of the game on a data directory, as the executable makes it: a fresh store read from disk
// with the game's limits and migration, a fresh scene, its first frame.
struct SaveSession {
  Log log;
  PlayerPrefs prefs;
  SceneSettings settings;
  std::unique_ptr<Scene> scene;
  // `realTime`: as in the window, where the auto-save writes in the background.
  SaveSession(const std::filesystem::path& dir, const Content& content, bool realTime = false);
  SaveScript& Save();
};

}  // namespace plk
