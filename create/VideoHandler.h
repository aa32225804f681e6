#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "create/VideoToChoose.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"

namespace plk {

class Animator;
class Button;
class GameObject;
class Image;
class InputField;
class PanelHandler;
class ParticleSystem;
class SaveScript;
class Text;

// The composer window: the player picks an unlocked category, types a description and publishes a new
// video for a price that grows with the number of videos, until the channel holds as many as the game
// keeps.
class VideoHandler : public Component {
 public:
  // The shortest description that publishes, in characters.
  static constexpr std::size_t kShortestDescription = 5;
  Animator* anim = nullptr;
  Text* cancel_text = nullptr;
  Text* publish_text = nullptr;
  Text* title_text = nullptr;
  Text* description_text = nullptr;
  Text* inputfield_text = nullptr;
  Text* cost_text = nullptr;
  Text* inputfield_counter = nullptr;
  Text* cost_t = nullptr;
  InputField* inptf = nullptr;
  Image* top_vid = nullptr;
  Image* bottom_vid = nullptr;
  Image* image = nullptr;
  Image* inputfieldBackground = nullptr;
  std::array<Color, 2> c{};
  std::array<std::string, 2> line{};
  LocalizedText cancel;
  LocalizedText publish;
  LocalizedText title;
  LocalizedText description;
  LocalizedText inputfield;
  // The navigation, handed over by the scene.
  PanelHandler* panels = nullptr;
  std::vector<VideoToChoose> vids;
  GameObject* Content = nullptr;
  Prefab ChooseVidPrefab;
  Button* PublishButton = nullptr;
  std::int32_t choosed_type = 1000000;
  float cost_publish = 0;
  SaveScript* GameManager = nullptr;
  GameObject* imagePublishDisabler = nullptr;
  ParticleSystem* publishPS = nullptr;
  // Whether the first-run guide was already told about the description (once per run).
  bool did = false;
  // What the first-run guide hears, set by the scene: the description became long enough (true when
  // there was a guide to tell), a category tile was chosen.
  std::function<bool()> onDescribed;
  std::function<void()> onCategoryChosen;

  void SetLanguage();
  void SpawnOnStart();
  float Cost();
  // True once the channel holds videofile::kMostVideos: one more would make a file the next start refuses.
  bool ChannelFull() const;
  std::string NumOfChars() const;
  void publishButton();
  void SetColor(int black);
  void VideoIn();
  void VideoOut();
  void TurnOff();
  void Publish();

  void Start() override;
  void Update() override;

 private:
  void FitStrip();
};

}  // namespace plk
