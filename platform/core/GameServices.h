#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/BackgroundJob.h"

namespace plk {

// Who plays on this computer, as a leaderboard shows them.
struct LocalPlayer {
  // Stable for the life of a channel; never shown.
  std::string id;
  std::string name;
  int avatar = 0;
};

struct LeaderboardRow {
  int rank = 0;
  std::string player;
  std::string name;
  int avatar = 0;
  std::int64_t score = 0;
};

// The best scores of one leaderboard and where the signed-in player stands (rank 0: not on it).
struct LeaderboardPage {
  std::vector<LeaderboardRow> top;
  // The player's own row and its neighbours, when the service lists them.
  std::vector<LeaderboardRow> around;
  int playerRank = 0;
  std::int64_t playerScore = 0;
};

struct GameServicesResult {
  bool ok = false;
  std::string error;
  LeaderboardPage page;
};

// One request to the game services on its way; its result is read on the main thread once done.
class GameServicesCall : public BackgroundJob {
 public:
  // Waits for the outcome when called early.
  virtual const GameServicesResult& Result() const = 0;
};

// A game-services platform: signs the player in, keeps their score on leaderboards and lists them.
class GameServices {
 public:
  // The most rows a page lists.
  static constexpr int kMostRows = 100;

  virtual ~GameServices() = default;
  // Signs the player in; IsSignedIn() follows the outcome once its result has been read.
  virtual std::unique_ptr<GameServicesCall> SignIn(const LocalPlayer& player) = 0;
  virtual bool IsSignedIn() const = 0;
  // Reports a score of the signed-in player (with their name and picture as they are now).
  virtual std::unique_ptr<GameServicesCall> ReportScore(const std::string& board, const LocalPlayer& player,
                                                        std::int64_t score) = 0;
  // The best `count` rows of a board (at most kMostRows) and the player's own place.
  virtual std::unique_ptr<GameServicesCall> LoadTop(const std::string& board, int count) = 0;
};

// A call that was complete before it was handed out.
class FinishedGameCall : public GameServicesCall {
 public:
  explicit FinishedGameCall(GameServicesResult result) : _result(std::move(result)) {}
  bool Done() const override { return true; }
  void Wait() const override {}
  const GameServicesResult& Result() const override { return _result; }

 private:
  GameServicesResult _result;
};

}  // namespace plk
