/*
 * Copies order to the object's canvas once; without a canvas it does nothing.
 */
#include "ui/orderInLayer.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"

namespace plk {

void orderInLayer::Start() {
  if (auto* canvas = GetComponent<Canvas>()) canvas->sortingOrder = order;
}

}  // namespace plk
