#pragma once

#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/core/Component.h"

namespace plk {

// A particle effect: bursts and streams of small sprites or dots that fly, fall and fade. Particles
// live in world space from where the object stood when they were emitted. It draws from its own random
// stream so that effects never change the game's own draws.
class ParticleSystem : public Component {
 public:
  DrawPart Part() const override { return DrawPart::Picture; }
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age;
    float life;
    float size;
    float spin;
    Color color;
  };

  int burst = 20;           // particles emitted at Play
  float ratePerSecond = 0;  // emitted continuously while playing
  bool loop = false;        // keeps playing (emitting at the rate) until stopped
  float duration = 1;       // how long a non-looping effect emits
  float lifeMin = 0.5f, lifeMax = 1.0f;
  float speedMin = 200, speedMax = 600;
  float angleMin = 0, angleMax = 360;  // degrees, 90 = up
  float gravity = -900;                // world units per second squared (negative pulls down)
  float sizeMin = 10, sizeMax = 24;
  float spread = 0;  // emission radius around the object
  bool shrink = true;
  std::string sprite;  // empty: round dots
  std::vector<Color> colors{Color{}};
  int maxParticles = 300;

  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  const std::vector<Particle>& Particles() const { return _particles; }

  void Awake() override;
  void Update() override;

 private:
  void Emit(int count);

  std::vector<Particle> _particles;
  Random _random;
  bool _playing = false;
  bool _emitting = false;
  float _elapsed = 0;
  float _owed = 0;
};

}  // namespace plk
