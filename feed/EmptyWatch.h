#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace plk {

class SaveScript;

// The home page of a channel without videos: shows the invitation to publish and the arrow to the
// new-video button exactly while there is no video, and hides them once the first one is out.
class EmptyWatch : public Component {
 public:
  SaveScript* save = nullptr;
  GameObject* card = nullptr;
  GameObject* pointer = nullptr;
  // Set by the scene: whether another guide points at the controls now, so this arrow keeps away.
  std::function<bool()> pointerHidden;

  void Update() override;
};

}  // namespace plk
