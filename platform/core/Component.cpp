/*
 * Hands a component's timers, routines and wake-ups to the scene of its object, naming the
 * component as their owner, and counts the components alive. Calls that reach the scene need the
 * component to be attached to an object already, so a constructor cannot make them.
 */
#include "platform/core/Component.h"

#include <atomic>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace plk {

namespace {
std::atomic<int> liveComponents{0};
}  // namespace

EnabledFlag& EnabledFlag::operator=(bool on) {
  bool was = _on;
  _on = on;
  // Only a change from off to on of an attached component tells the scene; writing true again does
  // nothing.
  if (on && !was && _owner._object) {
    _owner.GetScene().Wake(_owner);
    _owner.GetScene().WakeUpdates(_owner);
  }
  return *this;
}

Component::Component() {
  ++liveComponents;
}

Component::~Component() {
  --liveComponents;
}

void Component::ResumeUpdates() {
  if (!_paused) return;
  // Cleared before the scene is told, so the scene finds the component unpaused.
  _paused = false;
  if (_object) GetScene().WakeUpdates(*this);
}

int Component::LiveCount() {
  return liveComponents;
}

Scene& Component::GetScene() const {
  return _object->GetScene();
}

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
  GetScene().Invoke(*this, std::move(name), seconds, -1, std::move(call));
}

void Component::InvokeRepeating(std::string name, float seconds, float interval, std::function<void()> call) {
  GetScene().Invoke(*this, std::move(name), seconds, interval, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
  GetScene().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
  return GetScene().IsInvoking(this, name);
}

void Component::StartCoroutine(Routine routine) {
  GetScene().StartCoroutine(*this, std::move(routine));
}

}  // namespace plk
