#pragma once

#include "platform/core/Component.h"

namespace plk {

class InputField;

// Tells the player in the composer that a description needs a few characters: the minimum shows under
// the field and the publish button looks unavailable until the description is long enough.
class DescriptionMinimum : public Component {
 public:
  InputField* field = nullptr;
  // The line that names the minimum.
  GameObject* hint = nullptr;
  // Dims the publish button while the description is too short to publish.
  GameObject* cover = nullptr;

  void Update() override;
};

}  // namespace plk
