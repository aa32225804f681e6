/*
 * Checks the layout files by building the whole game scene against them at 1080 by 1920 and at
 * 1080 by 2340, then asking the layout for its fault.
 */
#include "scene/LayoutCheck.h"

#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/GameScene.h"

namespace plk {

std::string CheckLayout(const Content& content) {
  // A scene of its own that never starts: nothing of it loads, saves or plays.
  Log log;
  PlayerPrefs prefs;
  // Cleared once for both passes, so an entry that only one screen shape uses still counts as
  // used.
  content.layout.ForgetAsked();
  for (int height : {1920, 2340}) {
    SceneOptions options;
    options.screen = {1080, height, {0, 0, 1080, static_cast<float>(height)}};
    Scene scene(log, prefs, options);
    content.layout.checking = &scene;
    BuildGameScene(scene, content);
    // The scene ends with this pass, so the pointer must not outlast it.
    content.layout.checking = nullptr;
  }
  std::string fault = content.layout.Fault();
  content.layout.ForgetAsked();
  return fault;
}

std::optional<Content> LoadCheckedContent(const std::string& directory, std::string& error) {
  auto content = Content::Load(directory, error);
  if (!content) return std::nullopt;
  error = CheckLayout(*content);
  if (!error.empty()) return std::nullopt;
  return content;
}

}  // namespace plk
