#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/GameServices.h"

namespace plk {

class Log;

// The game services that need nothing outside the computer: signing in takes the local profile, and
// the leaderboards hold the channels that played here, in one small JSON file written crash-safe. A
// file that cannot be parsed is moved aside (kept for inspection, with a warning) and a new one starts;
// one that cannot be read at all is left alone and every request fails, so nothing is overwritten.
class LocalLeaderboard : public GameServices {
 public:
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
  bool Write(const std::vector<Entry>& entries, std::string& error) const;

  std::string _path;
  Log& _log;
  std::optional<std::vector<Entry>> _entries;
  LocalPlayer _player;
  bool _signedIn = false;
};

}  // namespace plk
