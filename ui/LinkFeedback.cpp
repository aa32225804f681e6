/*
 * Collects the link failures every frame, logs each address and shows one notice, however many
 * links failed together.
 */
#include "ui/LinkFeedback.h"

#include "platform/core/Scene.h"
#include "platform/core/UrlOpener.h"
#include "ui/ShortNotice.h"

namespace plk {

void LinkFeedback::Update() {
  Scene& scene = GetScene();
  if (!scene.services.urls) return;
  std::vector<std::string> failed = scene.services.urls->TakeFailures();
  if (failed.empty()) return;
  for (const std::string& url : failed) scene.log.Info("Could not open " + url);
  ShowNotice(scene, Localize(failed_s, scene.prefs));
}

}  // namespace plk
