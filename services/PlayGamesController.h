#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameServices.h"
#include "platform/core/Routine.h"

namespace plk {

class LeaderboardWindow;
class SaveScript;

// The leaderboard of followers: signs the player in at the start and then posts their followers; the
// top bar's leaderboard button shows the board (signed in) or signs in (signed out).
class PlayGamesController : public Component {
 public:
  // The preference that keeps this channel's leaderboard identity.
  static constexpr char kPlayerKey[] = "LeaderboardPlayer";

  SaveScript* GameManager = nullptr;
  LeaderboardWindow* window = nullptr;

  void Start() override;
  void AuthenticateUser();
  void PostToLeaderboard(std::int64_t newScore);
  void ShowLeaderboardUI();

  // `followers` rounded to the nearest whole number, halves to the even neighbour.
  static std::int64_t Score(float followers);
  // The player as the leaderboard shows them (an identity is made on first use).
  LocalPlayer Player();

 private:
  Routine SignIn();
  Routine Report(std::int64_t score, bool thenShow);

  bool _signingIn = false;
};

}  // namespace plk
