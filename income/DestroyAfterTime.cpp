#include "income/DestroyAfterTime.h"

#include "platform/core/Scene.h"

namespace plk {

void DestroyAfterTime::Update() {
  // The test comes before the decrement: with a time of 0 the object goes on its second frame.
  if (_timer < 0) {
    GetScene().Destroy(Object());
    return;
  }
  _timer -= static_cast<float>(GetScene().DeltaTime());
}

}  // namespace plk
