/*
 * Creates one tagged object that carries two players, giving the effects to one and the music to
 * the other.
 */
#include "audio/SoundsManager.h"
#include "audio/Soundtrack.h"
#include "game/Tags.h"
#include "scene/Builders.h"

namespace plk::sceneui {

void BuildAudioPlayers(Ui& ui) {
  GameObject& players = ui.scene().CreateObject("AudioManager");
  players.SetTag(tags::kAudioManager);
  players.AddComponent<SoundsManager>().sounds = ui.content().effects;
  players.AddComponent<Soundtrack>().sounds = ui.content().music;
}

}  // namespace plk::sceneui
