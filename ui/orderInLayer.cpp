/*
 * Copies order into the object's Canvas once; without a Canvas nothing happens.
 */
#include "ui/orderInLayer.h"

#include "platform/core/Canvas.h"
#include "platform/core/GameObject.h"

namespace plk {

void orderInLayer::Start() {
  if (auto* canvas = GetComponent<Canvas>()) canvas->sortingOrder = order;
}

}  // namespace plk
