#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plk::board {

// The database cannot be reached or refused a statement: the request is answered 503 and nothing is
// acknowledged.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A registered channel. Its token is kept only as a hash.
struct Player {
  std::string id;
  std::string tokenHash;
  std::string name;
  int avatar = 0;
  std::int64_t createdMs = 0;
  // 0 until the first post.
  std::int64_t lastPostMs = 0;
  std::int64_t lastScore = 0;
  bool hidden = false;
  // A removed player keeps its id, so nobody can register it again, but nothing else.
  bool removed = false;
  // The change that last touched the row, for servers that share one database.
  std::int64_t seq = 0;
};

// A player's best on one board in one period.
struct Score {
  std::string board;
  // 0: all-time; otherwise the first second (Unix time) of the week it belongs to.
  std::int64_t period = 0;
  std::string player;
  std::int64_t score = 0;
  // When the player first reached this score: an equal score ranks the earlier one first.
  std::int64_t reachedMs = 0;
  std::int64_t seq = 0;
};

// What the server allows a post to do.
struct PostRules {
  // The shortest time between two posts of one player.
  std::int64_t postIntervalMs = 10'000;
  // The fastest a score may grow since the player's last post, in points a second.
  double growthPerSecond = 1000;
  // No score above this is taken (JSON numbers stay exact below 2^53).
  std::int64_t mostScore = (std::int64_t{1} << 53) - 1;
};

struct PostInput {
  std::string player;
  std::string board;
  // The current week's period.
  std::int64_t weeklyPeriod = 0;
  std::int64_t score = 0;
  std::string name;
  int avatar = 0;
  std::int64_t nowMs = 0;
};

enum class Verdict { kAccepted, kTooSoon, kTooFast, kOutOfRange, kUnknownPlayer };

struct PostOutcome {
  Verdict verdict = Verdict::kUnknownPlayer;
  // With kTooSoon: how long until a post is taken.
  std::int64_t retryAfterMs = 0;
  // The player as stored after the post, and the scores the post raised.
  Player player;
  std::vector<Score> raised;
};

// Whether a post of `in` by `player` (as stored) is taken under `rules`; the same for every store.
Verdict Judge(const Player& player, const PostInput& in, const PostRules& rules, std::int64_t& retryAfterMs);

// Where the boards live: SQLite or PostgreSQL behind one interface. Every method is one transaction;
// a write that returns has been made durable. Any failure of the database throws StoreError.
class Store {
 public:
  virtual ~Store() = default;
  // False when the id is already taken (also by a removed player).
  virtual bool Register(const Player& player) = 0;
  virtual std::optional<Player> FindByToken(const std::string& tokenHash) = 0;
  virtual std::optional<Player> FindById(const std::string& id) = 0;
  // Judges the post against the player's row as it is in the database, and stores it when taken: the
  // player's last post, name and picture, and the all-time and weekly best where it beats them.
  virtual PostOutcome Post(const PostInput& in, const PostRules& rules) = 0;
  // Rows changed after `seq` (every row for 0), with their seq.
  virtual std::vector<Player> PlayersSince(std::int64_t seq) = 0;
  // All-time rows and those of `weeklyPeriod` changed after `seq`.
  virtual std::vector<Score> ScoresSince(std::int64_t seq, std::int64_t weeklyPeriod) = 0;
  // False when there is no such player.
  virtual bool SetHidden(const std::string& id, bool hidden) = 0;
  // Deletes the player's scores and token; false when there is no such player.
  virtual bool Remove(const std::string& id) = 0;
};

}  // namespace plk::board
