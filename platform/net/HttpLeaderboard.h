#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/GameServices.h"

namespace plk {

class WebClient;

// A shared leaderboard on a web service speaking protocol 2 (the README has it; the server is
// plinkora-leaderboard). Signing in registers the channel once and keeps the secret token the service
// hands out in a file of the data folder (mode 0600), one per service address; later sign-ins show the
// token. A token the service no longer knows starts a new identity: nobody can take over an id, not even
// its own channel. Scores go with the token; a 429 is honoured, nothing is sent until its Retry-After has
// passed. A reply that is not exactly the protocol's shape counts as a failure and changes nothing; the
// web client's own limits (time-out, body size) apply.
class HttpLeaderboard : public GameServices {
 public:
  // The rows above and below the player's own a page asks for.
  static constexpr int kAround = 2;

  // `tokenFile` keeps the tokens ("" keeps them for this run only).
  HttpLeaderboard(WebClient& web, std::string baseUrl, std::string tokenFile = "");

  // Whether a service address may be used: https, or http to this computer (127.0.0.0/8, ::1,
  // localhost) or when the player asked for it explicitly; false with the reason otherwise.
  static bool AcceptsAddress(const std::string& url, bool explicitlyGiven, std::string& error);

  std::unique_ptr<GameServicesCall> SignIn(const LocalPlayer& player) override;
  bool IsSignedIn() const override { return _state->signedIn; }
  std::unique_ptr<GameServicesCall> ReportScore(const std::string& board, const LocalPlayer& player,
                                                std::int64_t score) override;
  std::unique_ptr<GameServicesCall> LoadTop(const std::string& board, int count) override;

  // Reads a reply of GET /v2/boards/<board>; false with the reason when it is not one (at most `count`
  // rows in the top, 2 * around + 1 around the player).
  static bool ParseBoard(const std::string& text, int count, int around, LeaderboardPage& page,
                         std::string& error);
  // The identity this channel has on the service (after a sign-in).
  const std::string& PlayerId() const { return _state->player.id; }

  // What the calls of one board share; they can outlive it.
  struct State {
    WebClient& web;
    std::string base;
    std::string tokenFile;
    LocalPlayer player;
    std::string token;
    bool signedIn = false;
    // Nothing is sent before this, after a 429.
    std::chrono::steady_clock::time_point quietUntil{};
  };

 private:
  std::shared_ptr<State> _state;
};

}  // namespace plk
