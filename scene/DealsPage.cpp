#include "scene/Builders.h"

namespace plk::sceneui {

void BuildDealsPage(Ui& ui, GameObject& inboxPage, PanelHandler& panels) {
  (void)ui;
  (void)inboxPage;
  (void)panels;
}

}  // namespace plk::sceneui
