/*
 * Builds a canvas layer with its own sorting order that holds a particle container and two burst
 * emitters, coins and hearts, each reachable by its tag since no reference is returned.
 */
#include "game/Tags.h"
#include "scene/Builders.h"

namespace plk::sceneui {

void BuildEffects(Ui& base, GameObject& canvasRoot) {
  GameObject& effects = base.Stretched(canvasRoot, "Effects");
  Ui ui = base.For("Effects", effects);
  effects.AddComponent<Canvas>().sortingOrder = kEffectsLayer;

  GameObject& particles = ui.Stretched(effects, "Particles");
  particles.SetTag(tags::kParticles);

  GameObject& money = ui.Node(effects, "MoneyBurst");
  money.SetTag(tags::kParticleSystem);
  // Even the fastest coin peaks after 1100 / 2200 = 0.5 s, under the shortest life of 0.7, so
  // coins are seen falling.
  Effect(money,
         {.sprite = "coin",
          .burst = 26,
          .angle = {40, 140},
          .speed = {500, 1100},
          .gravity = -2200,
          .life = {0.7f, 1.1f},
          .size = {34, 56},
          .shrink = false},
         {ui.C("gold")});

  GameObject& hearts = ui.Node(effects, "HeartBurst");
  hearts.SetTag(tags::kParticleSystemHearth);
  // Weaker gravity lets the fastest hearts, peaking at 800 / 700 = 1.1 s, vanish while still
  // rising.
  Effect(hearts,
         {.sprite = "heart",
          .burst = 16,
          .angle = {45, 135},
          .speed = {300, 800},
          .gravity = -700,
          .life = {0.6f, 1.0f},
          .size = {30, 64}},
         {ui.C("coral"), Color::Rgb(0xFF8FA3), ui.C("white")});
}

}  // namespace plk::sceneui
