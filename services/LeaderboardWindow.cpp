/*
 * Shows one leaderboard in a fixed set of row widgets, filled from an answer that arrives in the
 * background. Show empties the rows, puts up the loading text and starts Load with a fresh
 * generation number. CloseUI moves that number on as well, so Load can tell after its wait whether
 * its answer is still wanted. Fill then spreads the page over the rows through FillRow and decides
 * whether the separate own row is needed.
 */
#include "services/LeaderboardWindow.h"

#include <cstdio>

#include "game/SaveScript.h"
#include "game/WordNotation.h"
#include "platform/base/Utf8.h"
#include "platform/core/Animator.h"
#include "platform/core/Background.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
constexpr int kAvatars = 24;
}  // namespace

// Numbers wrap round the 24 pictures and names count from 01: 0 gives "avatar_01", 23 gives
// "avatar_24" and 24 is "avatar_01" again. A negative number falls back to the first picture.
std::string LeaderboardWindow::AvatarSprite(int avatar) {
  char name[16];
  int n = avatar >= 0 ? avatar % kAvatars : 0;
  std::snprintf(name, sizeof name, "avatar_%02d", n + 1);
  return name;
}

void LeaderboardWindow::Show(const std::string& board, const LocalPlayer& me) {
  _me = me;
  // The empty page hides the list rows of the last board, so old entries don't stand under the
  // loading text.
  Fill({});
  if (status_text) status_text->text = Localize(loading_s, GetScene().prefs);
  if (anim) anim->SetBool("isOpened", true);
  StartCoroutine(Load(board, ++_generation));
}

void LeaderboardWindow::CloseUI() {
  ++_generation;  // an answer still on its way is not shown any more
  if (anim) anim->SetBool("isOpened", false);
}

// `board` is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
Routine LeaderboardWindow::Load(std::string board, std::uint64_t generation) {
  Scene& scene = GetScene();
  auto call = scene.services.games->LoadTop(board, static_cast<int>(rows.size()));
  co_await Background{scene, *call};
  // This must come before any widget is touched, or a late answer would overwrite the status and
  // rows of a newer Show.
  if (generation != _generation) co_return;
  const GameServicesResult& result = call->Result();
  if (!result.ok) {
    scene.log.Warning("The leaderboard could not be loaded: " + result.error);
    if (status_text) status_text->text = Localize(failed_s, scene.prefs);
    co_return;
  }
  Fill(result.page);
  if (status_text) status_text->text = result.page.top.empty() ? Localize(empty_s, scene.prefs) : "";
}

void LeaderboardWindow::FillRow(Row& row, const LeaderboardRow& data, bool isOwn) {
  if (row.object) row.object->SetActive(true);
  if (row.background) row.background->color = isOwn ? ownColor : rowColor;
  if (row.rank) {
    row.rank->text = std::to_string(data.rank);
    row.rank->color = isOwn ? ownTextColor : rankColor;
  }
  if (row.avatar) row.avatar->sprite = AvatarSprite(data.avatar);
  // Names come from other channels' profiles, or a shared service: shown as the editor would allow.
  if (row.name) row.name->text = Utf8Displayable(data.name, SaveScript::kNameLimit);
  if (row.score) {
    row.score->text = WordNotation(static_cast<float>(data.score), false);
    row.score->color = isOwn ? ownTextColor : scoreColor;
  }
}

void LeaderboardWindow::Fill(const LeaderboardPage& page) {
  _page = page;
  bool ownListed = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i >= page.top.size()) {
      if (rows[i].object) rows[i].object->SetActive(false);
      continue;
    }
    bool isOwn = page.playerRank > 0 && page.top[i].rank == page.playerRank;
    // Only entries that got a row count: with 10 rows and the player 12th on the page, the own row
    // still appears.
    ownListed = ownListed || isOwn;
    FillRow(rows[i], page.top[i], isOwn);
  }
  if (page.playerRank > 0 && !ownListed) {
    // The page gives only the player's rank and score; the name and picture come from what Show
    // was handed.
    FillRow(own, {page.playerRank, _me.id, _me.name, _me.avatar, page.playerScore}, true);
  } else if (own.object) {
    own.object->SetActive(false);
  }
}

}  // namespace plk
