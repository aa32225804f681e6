#pragma once

#include <memory>

#include "platform/core/Scene.h"

namespace plk {

struct Content;

// Everything a game scene is made from. The content, the log, the store and the services must outlive
// the scene.
struct SceneSettings : SceneOptions {
  const Content* content = nullptr;
  // The desktop asks for less motion: the default until the player chooses in the settings.
  bool desktopReducesMotion = false;
};

// The game scene, fully set up, built and begun: the next Step is its first frame, in which the saved
// state loads.
std::unique_ptr<Scene> MakeGameScene(const SceneSettings& settings, Log& log, PlayerPrefs& prefs);

// Ends `old` the way quitting does (its components save) and destroys it, then makes the new scene from
// what was saved, with the same settings. Nothing of the old scene is left when the new one is built.
std::unique_ptr<Scene> ReloadGameScene(std::unique_ptr<Scene> old, const SceneSettings& settings, Log& log,
                                       PlayerPrefs& prefs);

}  // namespace plk
