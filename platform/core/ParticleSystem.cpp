/*
 * Moves and ages the live particles, drops the expired ones, then emits new ones, so those emitted
 * in an Update first move in the next. Play restarts the clock and adds its burst to particles
 * still flying. Awake seeds the stream that Emit draws from.
 */
#include "platform/core/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace plk {

void ParticleSystem::Awake() {
  _random.Seed(GetScene().NewStreamSeed());
}

void ParticleSystem::Play() {
  _playing = true;
  _emitting = true;
  _elapsed = 0;
  _owed = 0;
  Emit(burst);
}

void ParticleSystem::Stop() {
  // Particles already out finish their flight.
  _playing = false;
  _emitting = false;
}

void ParticleSystem::Emit(int count) {
  // Particles refused here or by the cap are lost, not saved up: Update has already taken them off
  // what is owed.
  if (GetScene().reducedMotion) return;
  Vec3 origin = Object().WorldPosition();
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
    float angle = _random.Range(angleMin, angleMax) * 3.14159265f / 180.f;
    float speed = _random.Range(speedMin, speedMax);
    float radius = spread > 0 ? _random.Range(0.f, spread) : 0.f;
    float around = _random.Range(0.f, 6.2831853f);
    Particle p;
    p.position = {origin.x + radius * std::cos(around), origin.y + radius * std::sin(around)};
    p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
    p.age = 0;
    p.life = _random.Range(lifeMin, lifeMax);
    p.size = _random.Range(sizeMin, sizeMax);
    p.spin = _random.Range(-3.f, 3.f);
    p.color = colors.empty()
                  ? Color{}
                  : colors[static_cast<std::size_t>(_random.Range(0, static_cast<int>(colors.size()) - 1))];
    _particles.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = static_cast<float>(GetScene().DeltaTime());
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
  if (_emitting) {
    _elapsed += dt;
    _owed += ratePerSecond * dt;
    // The fraction carries over: at 10 per second and 0.25 s frames, 2.5 are owed, 2 go out and
    // 0.5 stays, so the next frame emits 3.
    int whole = static_cast<int>(_owed);
    _owed -= static_cast<float>(whole);
    Emit(whole);
    if (!loop && _elapsed >= duration) _emitting = false;
  }
  // A non-looping effect still counts as playing after its duration, until its last particle is
  // gone.
  if (!_emitting && !loop && _particles.empty()) _playing = false;
}

}  // namespace plk
