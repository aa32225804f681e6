#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameServices.h"

namespace plk {

class Log;

// The game services that need nothing outside the computer: signing in takes the local profile, and
// the leaderboards hold the channels that played here, in one small JSON file written crash-safe. A
// file that cannot be parsed, or is larger than a board can grow, is moved aside (kept for inspection,
// with a warning) and a new one starts; one whose texts are not UTF-8 is moved aside too, but its
// entries stay, their texts repaired. One that cannot be read at all is left alone and every request
// fails, so nothing is overwritten.
class LocalLeaderboard : public GameServices {
 public:
  // A computer has a handful of channels: a board holding more is not one this game wrote. A new
  // channel on a full board takes the place of the lowest score, if it is higher.
  static constexpr std::size_t kMostEntries = 1000;
  // The longest name a board keeps, in characters (the profile's limit is lower).
  static constexpr std::size_t kLongestName = 64;
  // An entry as written takes about 90 bytes beside its texts; a full board of the longest names
  // stays well inside this, and the file is refused before it is read when it is larger.
  static constexpr std::size_t kLongestFile = 1 << 20;

  LocalLeaderboard(std::string path, Log& log) : _path(std::move(path)), _log(log) {}

  std::unique_ptr<GameServicesCall> SignIn(const LocalPlayer& player) override;
  bool IsSignedIn() const override { return _signedIn; }
  std::unique_ptr<GameServicesCall> ReportScore(const std::string& board, const LocalPlayer& player,
                                                std::int64_t score) override;
  std::unique_ptr<GameServicesCall> LoadTop(const std::string& board, int count) override;

  const std::string& Path() const { return _path; }

 private:
  struct Entry {
    std::string board;
    LocalPlayer player;
    std::int64_t score = 0;
  };
  // Reads the file once; false with a message when it cannot be read.
  bool Load(std::string& error);
  // Moves a damaged file aside with a warning saying what was wrong and what happens next.
  bool SetAside(const std::string& problem, const std::string& next, std::string& error);
  bool Write(const std::vector<Entry>& entries, std::string& error) const;

  std::string _path;
  Log& _log;
  std::optional<std::vector<Entry>> _entries;
  LocalPlayer _player;
  bool _signedIn = false;
};

}  // namespace plk
