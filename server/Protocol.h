#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plk::board {

// The protocol's version: every path starts with /v2.
constexpr int kProtocol = 2;
// The longest body the server reads; a longer one is refused unread.
constexpr std::size_t kMostBody = 4096;
// The most rows of a board's top, and above and below the player, one reply lists.
constexpr int kMostTop = 100;
constexpr int kMostAround = 25;
// Avatar numbers the game draws.
constexpr int kMostAvatar = 1 << 16;

// POST /v2/players
struct RegisterBody {
  std::string player;
  std::string name;
  int avatar = 0;
};

// POST /v2/scores: name and avatar, when given, replace the profile's.
struct ScoreBody {
  std::string board;
  std::int64_t score = 0;
  std::optional<std::string> name;
  std::optional<int> avatar;
};

// GET /v2/boards/<board>?period=alltime|weekly&top=N&around=K&player=ID
struct BoardQuery {
  bool weekly = false;
  int top = 10;
  int around = 0;
  std::string player;
};

// Each false with the reason when the input is not one. Names are cleaned (`nameLimit` characters, no
// controls or direction marks), not refused.
bool ParseRegister(std::string_view body, std::size_t nameLimit, RegisterBody& out, std::string& error);
bool ParseScore(std::string_view body, std::size_t nameLimit, ScoreBody& out, std::string& error);
bool ParseBoardQuery(const std::multimap<std::string, std::string>& params, BoardQuery& out,
                     std::string& error);

// 1 to 64 of A-Z a-z 0-9 _ -.
bool ValidPlayerId(std::string_view id);
// The token of an "Authorization: Bearer <token>" header; nullopt for any other.
std::optional<std::string> BearerToken(std::string_view header);
// A new secret token: 32 random bytes from the kernel, as hex.
std::string NewToken();
// The token as the database keeps it: its SHA-256, as hex.
std::string HashToken(std::string_view token);
// The first second (Unix time) of the week holding `nowMs`, for weeks that begin `offsetSeconds` after
// Monday 00:00 UTC.
std::int64_t WeekStart(std::int64_t nowMs, std::int64_t offsetSeconds);
// "mon 00:00" .. "sun 23:59" as seconds after Monday 00:00; false when it is not that.
bool ParseWeekStart(std::string_view text, std::int64_t& offsetSeconds);

}  // namespace plk::board
