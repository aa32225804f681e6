#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Scene.h"
#include "ui/ToChange.h"

namespace plk {

class Animator;
class Button;
class GameObject;
class Image;
class InputField;
class PanelHandler;
class SaveScript;
class Text;
class TextsHandler;

// The profile editor: an overview of the channel's fields and a field editor for one of them (name,
// bio, the two social handles) with a character counter, or the avatar grid. It refreshes the profile
// page after loading and after each save.
class ProfileEditor : public Component {
 public:
  enum Field { kName = 0, kBio = 1, kInstagram = 2, kYoutube = 3, kPhoto = 4 };
  // The fewest characters a text field saves.
  static constexpr std::size_t kShortest = 5;

  // Indexed by field number; five entries.
  std::vector<ToChange> EditProfile;
  Text* Title = nullptr;
  Text* Inputfield_title = nullptr;
  Text* Inputfield_text = nullptr;
  Text* Chars_text = nullptr;
  InputField* inputfield = nullptr;
  Animator* EditProfile_a = nullptr;
  Button* save_b = nullptr;
  std::vector<GameObject*> Scene;
  GameObject* PhotoScene = nullptr;
  PanelHandler* p = nullptr;
  SaveScript* GameManager = nullptr;
  TextsHandler* Texts = nullptr;
  int numOfChar = 0;
  int currentToEdit = 0;
  // 0: the button that stays; 1: the Instagram button; 2: the YouTube button.
  std::array<GameObject*, 3> SocialsTransforms{};
  GameObject* Content = nullptr;
  Prefab prefab;
  // The avatar pictures by sprite name; the number of avatars.
  std::vector<std::string> s;
  Text* cancel_text = nullptr;
  Text* save_text = nullptr;
  LocalizedText cancel_s;
  LocalizedText save_s;
  GameObject* You_canvas = nullptr;
  GameObject* Profile_canvas = nullptr;
  // The profile picture of the profile page (tag "avatar").
  Image* Avatar_image = nullptr;

  void AfterLoad();
  void EditIn();
  void EditOut();
  void Edit(int n);
  void Save();
  void Cancel();
  void UpdateNames();
  void UpdateBio();
  void UpdateSocials();
  void SetScene(bool b);
  void SpawnAvatars();
  void TurnOff();
  // Shows avatar `n` on the profile picture (out of range: the first).
  void ShowAvatar(int n);
  // True while the overview or the field editor is open.
  bool OverviewOpen() const;
  bool EditorOpen() const;
  // Whether the save button would take the current input.
  bool CanSave() const;

  void Start() override;
  void Update() override;
};

}  // namespace plk
