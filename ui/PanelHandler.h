#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "ui/mText.h"

namespace plk {

class Animator;
class Canvas;
class Image;
struct Camera;

// The bottom navigation: switches between the four full-screen panels (feed, upgrades, inbox, profile),
// shows the new-video page over them, tints the navigation icons and lowers the dot of the panel opened.
class PanelHandler : public Component {
 public:
  enum class panel : std::int32_t { home = 0, upgrades = 1, inbox = 2, you = 3 };

  panel p = panel::home;
  // Whose background each panel sets; the scene's own camera unless the scene gives another.
  Camera* cam = nullptr;
  // 0: background of home; 2: background of every other panel; 1 is not read.
  std::vector<Color> Colors;
  Canvas* VideoCanvas = nullptr;
  Canvas* UpgradesCanvas = nullptr;
  GameObject* UpgradesContent = nullptr;
  GameObject* UpgradesAll = nullptr;
  // Scroll offset of the upgrades list in rows.
  int UpgradesCount = 0;
  Canvas* InboxCanvas = nullptr;
  Canvas* YouCanvas = nullptr;
  // Switched off around profile editing by the profile editor.
  Canvas* GameCanvas = nullptr;
  Canvas* CameraCanvas = nullptr;
  Image* Notification = nullptr;
  // Found by the tag "notification_upg" when the scene starts.
  Image* Notification2 = nullptr;
  std::vector<mText> titles;
  // 0: the selected icon and its circle; 1: all others.
  std::vector<Color> iconColor;
  // Five navigation positions each: 0 home, 1 upgrades, 2 new video, 3 deals, 4 you.
  std::vector<Image*> icons;
  std::vector<Image*> circles;
  std::vector<Animator*> anims;
  GameObject* cYou = nullptr;
  GameObject* cProfile = nullptr;

  void ClickHome();
  void ClickUpgrades();
  void ClickNewVid();
  void ClickDeals();
  void ClickInfo();
  void ClickIcon(int n);
  void SetBackgroundColor(Color c);

  void Awake() override;
  void Start() override;

 private:
  void ShowProfileObjects(bool show);
  void PlayButton(std::size_t button, std::string_view state);
  void SetBackgroundFrom(std::size_t colour);
  void SetCanvases(bool video, bool upgrades, bool inbox, bool you, bool camera);
};

}  // namespace plk
