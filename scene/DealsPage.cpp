#include "scene/Builders.h"

namespace plk::sceneui {

void BuildDealsPage(Ui& ui, GameObject& inboxPage) {
  (void)ui;
  (void)inboxPage;
}

}  // namespace plk::sceneui
