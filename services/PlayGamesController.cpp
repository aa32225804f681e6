#include "services/PlayGamesController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Random.h"
#include "platform/core/Background.h"
#include "platform/core/Scene.h"
#include "services/GPGSIds.h"
#include "services/LeaderboardWindow.h"

namespace plk {

namespace {
// Through the button, only a count above this is posted before the board shows.
constexpr float kPostedThrough = 10;
}  // namespace

std::int64_t PlayGamesController::Score(float followers) {
  // nearbyint follows the default rounding, to nearest with halves to even.
  double score = std::nearbyint(static_cast<double>(followers));
  if (!(score > 0)) return 0;       // also NaN
  constexpr double kMost = 9.2e18;  // within a 64-bit integer
  return static_cast<std::int64_t>(std::min(score, kMost));
}

LocalPlayer PlayGamesController::Player() {
  Scene& scene = GetScene();
  std::string id = scene.prefs.GetString(kPlayerKey);
  if (id.empty()) {
    // Its own stream, so the game's draws stay as they were.
    Random draw(scene.NewStreamSeed());
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", draw.NextU32(), draw.NextU32());
    id = text;
    scene.prefs.SetString(kPlayerKey, id);
  }
  LocalPlayer player{id, "", 0};
  if (GameManager) {
    player.name = GameManager->PlayerName;
    player.avatar = GameManager->PlayerAvatar;
  }
  return player;
}

void PlayGamesController::Start() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  AuthenticateUser();
}

void PlayGamesController::AuthenticateUser() {
  if (_signingIn) return;
  _signingIn = true;
  StartCoroutine(SignIn());
}

Routine PlayGamesController::SignIn() {
  GameServices& games = *GetScene().services.games;
  auto call = games.SignIn(Player());
  co_await Background{GetScene(), *call};
  _signingIn = false;
  if (!call->Result().ok) co_return;
  if (GameManager) PostToLeaderboard(Score(GameManager->followers));
}

void PlayGamesController::PostToLeaderboard(std::int64_t newScore) {
  StartCoroutine(Report(newScore, false));
}

Routine PlayGamesController::Report(std::int64_t score, bool thenShow) {
  Scene& scene = GetScene();
  auto call = scene.services.games->ReportScore(GPGSIds::leaderboard_for_you_page, Player(), score);
  co_await Background{scene, *call};
  scene.log.Info(call->Result().ok ? "rekord dodatny" : "rekord nie dodany");
  // The board shows after the score is in, so the player's own row is the new one.
  if (thenShow && window) window->Show(GPGSIds::leaderboard_for_you_page, Player());
}

void PlayGamesController::ShowLeaderboardUI() {
  Scene& scene = GetScene();
  if (!scene.services.games->IsSignedIn()) {
    scene.log.Info("slogging user");
    AuthenticateUser();
    return;
  }
  scene.log.Info("showing leaderboard");
  if (GameManager && GameManager->followers > kPostedThrough) {
    StartCoroutine(Report(Score(GameManager->followers), true));
  } else if (window) {
    window->Show(GPGSIds::leaderboard_for_you_page, Player());
  }
}

}  // namespace plk
