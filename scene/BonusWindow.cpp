#include "scene/Builders.h"

namespace plk::sceneui {

void BuildBonus(Ui& ui, GameObject& canvasRoot) {
  (void)ui;
  (void)canvasRoot;
}

}  // namespace plk::sceneui
