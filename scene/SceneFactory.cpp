#include "scene/SceneFactory.h"

#include "scene/GameScene.h"
#include "ui/DisplayPrefs.h"

namespace plk {

std::unique_ptr<Scene> MakeGameScene(const SceneSettings& settings, Log& log, PlayerPrefs& prefs) {
  auto scene = std::make_unique<Scene>(log, prefs, static_cast<const SceneOptions&>(settings));
  scene->reducedMotion = display::ReducedMotion(prefs, settings.desktopReducesMotion);
  BuildGameScene(*scene, *settings.content);
  scene->Begin();
  return scene;
}

std::unique_ptr<Scene> ReloadGameScene(std::unique_ptr<Scene> old, const SceneSettings& settings, Log& log,
                                       PlayerPrefs& prefs) {
  std::string note;
  if (old) {
    // Marked first, so components can tell this end from the player quitting.
    old->RequestReload();
    old->Quit();
    note = std::move(old->reloadNote);
    old.reset();
  }
  auto scene = MakeGameScene(settings, log, prefs);
  scene->reloadNote = std::move(note);
  return scene;
}

}  // namespace plk
