/*
 * Tells whether a window is open and how high it sits, read afresh from its object on every call.
 */
#include "platform/core/Modal.h"

#include "platform/core/Animator.h"
#include "platform/core/Canvas.h"
#include "platform/core/GameObject.h"

namespace plk {

bool Modal::IsOpen() const {
  if (!enabled || !Object().ActiveInHierarchy()) return false;
  // When set, its answer is final: even false skips the animators.
  if (isOpen) return isOpen();
  for (const Animator* animator : Object().GetComponents<Animator>())
    if (animator->windowStyle != Animator::WindowStyle::None && animator->WindowOpen()) return true;
  return false;
}

int Modal::Layer() const {
  const auto* canvas = GetComponent<Canvas>();
  return canvas ? canvas->sortingOrder : 0;
}

}  // namespace plk
