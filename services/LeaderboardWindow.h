#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/core/GameServices.h"
#include "platform/core/Localized.h"
#include "platform/core/Routine.h"

namespace plk {

class Animator;
class GameObject;
class Image;
class Text;

// The leaderboard screen, a window of the game: the best channels with rank, picture, name and
// followers, the player's own row highlighted (and shown under the list when they are not in it).
class LeaderboardWindow : public Component {
 public:
  struct Row {
    GameObject* object = nullptr;
    Image* background = nullptr;
    Text* rank = nullptr;
    Image* avatar = nullptr;
    Text* name = nullptr;
    Text* score = nullptr;
  };

  Animator* anim = nullptr;
  // The list's rows, top first; as many are asked for as there are.
  std::vector<Row> rows;
  // The player's own place when it is below the list.
  Row own;
  Text* status_text = nullptr;
  LocalizedText loading_s;
  LocalizedText failed_s;
  LocalizedText empty_s;
  Color rowColor;
  Color ownColor;
  // The rank's and the followers' colours, and both on the player's own row.
  Color rankColor;
  Color scoreColor;
  Color ownTextColor;
  // The player's level and achievements reached, for their own row ("lv 4 · ★ 3"); set by the scene.
  std::function<std::string()> ownDetail;

  // Opens the window and loads the board; `me` names the player's own row when it is below the list.
  void Show(const std::string& board, const LocalPlayer& me);
  void CloseUI();

  // The page shown last.
  const LeaderboardPage& Shown() const { return _page; }
  // The picture of an avatar number.
  static std::string AvatarSprite(int avatar);

 private:
  Routine Load(std::string board, std::uint64_t generation);
  void Fill(const LeaderboardPage& page);
  void FillRow(Row& row, const LeaderboardRow& data, bool isOwn);

  LeaderboardPage _page;
  LocalPlayer _me;
  std::uint64_t _generation = 0;
};

}  // namespace plk
