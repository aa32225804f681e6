#include "scene/Builders.h"

namespace plk::sceneui {

void BuildOfflineEarnings(Ui& ui, GameObject& canvasRoot) {
  (void)ui;
  (void)canvasRoot;
}

}  // namespace plk::sceneui
