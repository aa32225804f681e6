#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"

namespace plk {

class Animator;
class Text;

// The promotion window: in 3 runs of 11 it opens 60 to 119 seconds after the start and offers the
// game's store page (rate us), the maker's other games and a sibling game; closed, it is removed, so
// it opens at most once a run.
class SocialHandler : public Component {
 public:
  Text* facebook_text = nullptr;
  Text* rateUs_text = nullptr;
  LocalizedText facebook_s;
  LocalizedText rateUs_s;
  Animator* anim = nullptr;
  // The store links (settings); an empty one opens nothing.
  std::string storePageUrl;
  std::string moreGamesUrl;
  std::string siblingGameUrl;

  bool isTicking = true;

  void Start() override;
  void OpenUI();
  void CloseUI();
  void OpenGoogle();
  void OpenMoreGames();
  void OpenVorblyClicker();

  float Delay() const { return _timer; }

 private:
  float _timer = 0;
};

}  // namespace plk
