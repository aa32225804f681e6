#pragma once

#include <memory>
#include <string>

#include "platform/core/GameServices.h"

namespace plk {

class WebClient;

// A shared leaderboard on a web service (the protocol is in the README):
//   GET  <base>/top?board=B&player=P&count=N  -> {"top": [{"rank", "player", "name", "avatar", "score"}],
//                                                  "player": {"rank", "score"}}
//   POST <base>/scores {"board", "player", "name", "avatar", "score"}  -> {"ok": true}
// Signing in is a first GET that must answer in that shape. A reply that is not exactly that shape (other
// types, missing members, more rows than asked for) counts as a failure and changes nothing; the web
// client's own limits (time-out, body size) apply.
class HttpLeaderboard : public GameServices {
 public:
  HttpLeaderboard(WebClient& web, std::string baseUrl);

  // Whether a service address may be used: https, or http to this computer (127.0.0.0/8, ::1,
  // localhost) or when the player asked for it explicitly; false with the reason otherwise.
  static bool AcceptsAddress(const std::string& url, bool explicitlyGiven, std::string& error);

  std::unique_ptr<GameServicesCall> SignIn(const LocalPlayer& player) override;
  bool IsSignedIn() const override { return *_signedIn; }
  std::unique_ptr<GameServicesCall> ReportScore(const std::string& board, const LocalPlayer& player,
                                                std::int64_t score) override;
  std::unique_ptr<GameServicesCall> LoadTop(const std::string& board, int count) override;

  // Reads a reply of GET /top; false with the reason when it is not one (at most `count` rows).
  static bool ParseTop(const std::string& text, int count, LeaderboardPage& page, std::string& error);

 private:
  std::string TopAddress(const std::string& board, int count) const;

  WebClient& _web;
  std::string _base;
  LocalPlayer _player;
  // Shared with sign-in calls, which set it when their result is read.
  std::shared_ptr<bool> _signedIn = std::make_shared<bool>(false);
};

}  // namespace plk
