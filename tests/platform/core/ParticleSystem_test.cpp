/*
 * Checks when a particle effect emits, when it counts as playing, and that its randomness stays
 * apart from the scene's. Effects are set up in a scene, stepped once, started with Play and then
 * stepped in fixed frames, so counts follow from lifetimes, rates and the frame length. Some tests
 * build scenes of their own with a chosen seed to compare two runs.
 */
#include "platform/core/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

namespace plk {
namespace {

// Long enough to reach the end of an effect in a few steps: 0.4 s of life is 8 frames and a
// duration of 0.5 s is 10.
constexpr double kFrame = 0.05;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Takes the scene as an argument because some tests use their own instead of the fixture's.
  ParticleSystem& Effect(Scene& s) {
    ParticleSystem& ps = s.CreateObject("Effect").AddComponent<ParticleSystem>();
    ps.burst = 10;
    ps.lifeMin = 0.2f;
    ps.lifeMax = 0.4f;
    ps.duration = 0.5f;
    return ps;
  }
  void Steps(Scene& s, int count) {
    for (int i = 0; i < count; ++i) s.Step(kFrame);
  }

  Log log;
  PlayerPrefs prefs;
  Scene scene{log, prefs, 5};
};

TEST_F(ParticleSystemTest, ANonLoopingBurstStopsPlayingOnceItsParticlesDie) {
  ParticleSystem& ps = Effect(scene);
  scene.Step(kFrame);
  EXPECT_FALSE(ps.IsPlaying());

  ps.Play();
  EXPECT_TRUE(ps.IsPlaying());
  EXPECT_EQ(ps.Particles().size(), 10u);
  Steps(scene, 9);  // 0.45 s: every particle has lived out its life, but the effect still emits
  EXPECT_TRUE(ps.Particles().empty());
  EXPECT_TRUE(ps.IsPlaying());
  // Twelve steps make 0.6 s, past the duration of 0.5 s.
  Steps(scene, 3);
  EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleSystemTest, StopEndsPlayingAtOnceAndLetsParticlesFinish) {
  ParticleSystem& ps = Effect(scene);
  ps.loop = true;
  ps.ratePerSecond = 100;
  scene.Step(kFrame);
  ps.Play();
  Steps(scene, 2);
  // 100 a second over 0.05 s is 5 a frame, so 10 + 2 * 5 = 20. After 0.1 s nothing has died yet,
  // the shortest life being 0.2 s.
  EXPECT_EQ(ps.Particles().size(), 20u) << "the burst and five a frame";
  Steps(scene, 20);
  EXPECT_TRUE(ps.IsPlaying()) << "a loop outlives its duration";

  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  std::size_t flying = ps.Particles().size();
  EXPECT_GT(flying, 0u);
  scene.Step(kFrame);
  EXPECT_LE(ps.Particles().size(), flying) << "nothing new after Stop";
  // Nine steps since Stop make 0.45 s, longer than the longest life of 0.4 s.
  Steps(scene, 8);
  EXPECT_TRUE(ps.Particles().empty());
}

TEST_F(ParticleSystemTest, ParticlesAreCappedAndFallUnderGravity) {
  ParticleSystem& ps = Effect(scene);
  ps.burst = 50;
  ps.maxParticles = 30;
  // No upward or downward speed at the start, so a negative y can come from gravity alone. The
  // long life keeps all 30 alive while they are checked.
  ps.angleMin = ps.angleMax = 0;  // straight sideways
  ps.lifeMin = ps.lifeMax = 10;
  scene.Step(kFrame);
  ps.Play();
  EXPECT_EQ(ps.Particles().size(), 30u);
  Steps(scene, 4);
  for (const auto& p : ps.Particles()) {
    EXPECT_LT(p.velocity.y, 0);
    EXPECT_LT(p.position.y, 0);
    EXPECT_GT(p.position.x, 0);
  }
}

// Draws from the scene's own stream around an effect's life.
std::vector<std::uint32_t> GameDraws(Log& log, PlayerPrefs& prefs, bool withEffect, bool play) {
  Scene s(log, prefs, 77);
  if (withEffect) {
    ParticleSystem& ps = s.CreateObject("Confetti").AddComponent<ParticleSystem>();
    ps.burst = 40;
    ps.ratePerSecond = 200;
    s.Step(kFrame);
    if (play) ps.Play();
  }
  std::vector<std::uint32_t> draws;
  for (int i = 0; i < 10; ++i) {
    s.Step(kFrame);
    // Drawn after the step, so a number the effect took from this stream would shift the values
    // that follow and the lists would differ.
    draws.push_back(s.random.NextU32());
    draws.push_back(static_cast<std::uint32_t>(s.random.Range(0, 1000)));
  }
  return draws;
}

TEST_F(ParticleSystemTest, EffectsDoNotConsumeTheScenesRandomStream) {
  auto plain = GameDraws(log, prefs, false, false);
  EXPECT_EQ(GameDraws(log, prefs, true, false), plain);
  EXPECT_EQ(GameDraws(log, prefs, true, true), plain);
}

TEST_F(ParticleSystemTest, EffectsAreRepeatableButTwoEffectsDiffer) {
  auto firstParticle = [&](Scene& s) {
    ParticleSystem& a = Effect(s);
    ParticleSystem& b = Effect(s);
    s.Step(kFrame);
    a.Play();
    b.Play();
    return std::pair{a.Particles().front().velocity, b.Particles().front().velocity};
  };
  // Same seed and same order of creation, so the first effects must match across the scenes, and
  // the second ones too. Within one scene the two must differ.
  Scene one(log, prefs, 5), two(log, prefs, 5);
  auto [a1, b1] = firstParticle(one);
  auto [a2, b2] = firstParticle(two);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(b1, b2);
  EXPECT_NE(a1, b1);
}

TEST_F(ParticleSystemTest, WithReducedMotionNothingIsEmitted) {
  scene.reducedMotion = true;
  ParticleSystem& burst = Effect(scene);
  ParticleSystem& stream = Effect(scene);
  // With no burst this one relies on its rate, so the two effects test both ways of emitting. At
  // 50 a second, four frames would otherwise give 10 particles.
  stream.burst = 0;
  stream.ratePerSecond = 50;
  stream.loop = true;
  scene.Step(kFrame);
  burst.Play();
  stream.Play();
  Steps(scene, 4);
  EXPECT_TRUE(burst.Particles().empty());
  EXPECT_TRUE(stream.Particles().empty());
  scene.reducedMotion = false;
  burst.Play();
  scene.Step(kFrame);
  EXPECT_FALSE(burst.Particles().empty()) << "the same effect, with motion";
}

}  // namespace
}  // namespace plk
