#include "scene/Builders.h"

namespace plk::sceneui {

void BuildUpgradesPage(Ui& ui, PanelHandler& panels, SaveScript& save) {
  (void)ui;
  (void)panels;
  (void)save;
}

}  // namespace plk::sceneui
