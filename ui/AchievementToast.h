#pragma once

#include <deque>
#include <string>

#include "platform/core/Component.h"

namespace plk {

class Image;
class SoundsManager;
class Text;

// The short card that drops in at the top when an achievement is reached: its icon, "Achievement" and
// its title, with a sound. It takes no tap, so play goes on under it; several wait their turn, and all
// wait while a window is open.
class AchievementToast : public Component {
 public:
  GameObject* card = nullptr;
  Image* icon = nullptr;
  Text* caption = nullptr;
  Text* title = nullptr;
  SoundsManager* sounds = nullptr;
  std::string sound = "achievement";
  float seconds = 3;
  // How far above its place the card starts, and how long it takes to drop in or leave.
  float drop = 260;
  float glideSeconds = 0.3f;

  void Show(std::string sprite, std::string captionText, std::string titleText);
  bool Showing() const;

  void Update() override;

 private:
  struct Entry {
    std::string sprite, caption, title;
  };
  std::deque<Entry> _waiting;
  double _shownAt = -1;
  float _restY = 0;
  void Begin(Entry entry);
};

}  // namespace plk
