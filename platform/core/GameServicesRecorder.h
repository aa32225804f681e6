/*
 * Answers each request at once with a finished call, so callers have nothing to wait for. Public
 * switches choose the outcomes, while counters and last-request fields record what was asked.
 * Requests don't affect one another: a reported score never appears in the page, and neither
 * reports nor loads check for a sign-in.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameServices.h"

namespace plk {

// Game services for tests and headless runs that name none: sign-ins and reports succeed or fail as
// told, and every request is remembered.
class GameServicesRecorder : public GameServices {
 public:
  std::unique_ptr<GameServicesCall> SignIn(const LocalPlayer& player) override {
    ++signIns;
    lastPlayer = player;
    // Once signed in stays signed in, even if a later attempt is refused.
    signedIn = signedIn || signInSucceeds;
    return Finished(signInSucceeds, "sign-in refused");
  }
  bool IsSignedIn() const override { return signedIn; }
  std::unique_ptr<GameServicesCall> ReportScore(const std::string& board, const LocalPlayer& player,
                                                std::int64_t score) override {
    // Recorded before the outcome is chosen, so refused reports are listed too.
    reported.push_back(score);
    lastBoard = board;
    lastPlayer = player;
    return Finished(reportSucceeds, "report refused");
  }
  std::unique_ptr<GameServicesCall> LoadTop(const std::string& board, int count) override {
    ++loads;
    lastBoard = board;
    if (!loadSucceeds) return Finished(false, "load refused");
    GameServicesResult result{true, "", page};
    // Trims the copy, leaving `page` whole for later loads. A shorter list isn't padded with blank
    // rows.
    if (static_cast<int>(result.page.top.size()) > count) result.page.top.resize(count);
    return std::make_unique<FinishedGameCall>(result);
  }

  bool signInSucceeds = true;
  bool reportSucceeds = true;
  bool loadSucceeds = true;
  bool signedIn = false;
  int signIns = 0;
  int loads = 0;
  std::vector<std::int64_t> reported;
  std::string lastBoard;
  LocalPlayer lastPlayer;
  // What LoadTop answers.
  LeaderboardPage page;

 private:
  static std::unique_ptr<GameServicesCall> Finished(bool ok, const char* why) {
    return std::make_unique<FinishedGameCall>(GameServicesResult{ok, ok ? "" : why, {}});
  }
};

}  // namespace plk
