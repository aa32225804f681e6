#pragma once

namespace plk {

// The identifiers the game-services platform issued for this game.
struct GPGSIds {
  // The one leaderboard: followers.
  static constexpr char leaderboard_for_you_page[] = "followers";
};

}  // namespace plk
