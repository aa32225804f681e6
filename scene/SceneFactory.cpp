/*
 * Makes the game scene in a fixed order, options, motion preference, objects and then Begin, and
 * remakes it by ending the old scene first.
 */
#include "scene/SceneFactory.h"

#include "scene/GameScene.h"
#include "ui/DisplayPrefs.h"

namespace plk {

std::unique_ptr<Scene> MakeGameScene(const SceneSettings& settings, Log& log, PlayerPrefs& prefs) {
  auto scene = std::make_unique<Scene>(log, prefs, static_cast<const SceneOptions&>(settings));
  // Set before building, so the builders can already read it.
  scene->reducedMotion = display::ReducedMotion(prefs, settings.desktopReducesMotion);
  BuildGameScene(*scene, *settings.content);
  scene->Begin();
  return scene;
}

std::unique_ptr<Scene> ReloadGameScene(std::unique_ptr<Scene> old, const SceneSettings& settings, Log& log,
                                       PlayerPrefs& prefs) {
  // A null `old` is allowed and goes straight to making.
  if (old) {
    // Marked first, so components can tell this end from the player quitting.
    old->RequestReload();
    old->Quit();
    old.reset();
  }
  return MakeGameScene(settings, log, prefs);
}

}  // namespace plk
