#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace plk {

class Button;
class Scene;
class Text;

// One short line over every page and window that says why a control cannot act right now ("Not enough
// money"). A new line replaces the one showing and starts its time afresh. Where its place would cover a
// control of the open window, it stands just below that window's sheet instead (above it when the
// screen has no room below).
class ShortNotice : public Component {
 public:
  GameObject* banner = nullptr;
  Text* line = nullptr;
  float seconds = 2.2f;

  void Show(std::string text);
  bool Showing() const;

  void Update() override;

 private:
  void Place();
  double _hideAt = 0;
  bool _placed = false;
  float _defaultY = 0;
};

// Shows `text` on the scene's notice, if it has one.
void ShowNotice(Scene& scene, std::string text);
// Makes the control say `why` when it is tapped while it cannot act, through the scene's notice. `why` is
// asked at the tap; an empty answer means it can act after all, and the tap goes through.
void SayWhyWhenRefused(Button& button, std::function<std::string()> why);

}  // namespace plk
