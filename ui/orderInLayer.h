#pragma once

#include "platform/core/Component.h"

namespace plk {

// Gives the drawing layer on its object a fixed draw order when the scene starts.
class orderInLayer : public Component {
 public:
  int order = 0;

  void Start() override;
};

}  // namespace plk
