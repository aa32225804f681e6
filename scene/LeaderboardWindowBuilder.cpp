#include "platform/core/Image.h"
#include "scene/Builders.h"
#include "services/LeaderboardWindow.h"
#include "services/PlayGamesController.h"

namespace plk::sceneui {

namespace {
constexpr int kRows = 10;
constexpr Vec2 kSheet{960, 1560};
constexpr Vec2 kRow{880, 104};
constexpr float kFirstRowY = 560;
constexpr float kRowStep = 112;

LeaderboardWindow::Row BuildRow(Ui& ui, GameObject& parent, const std::string& name, float y) {
  LeaderboardWindow::Row row;
  GameObject& o = ui.Node(parent, name, {0, y}, kRow);
  row.object = &o;
  row.background = &ui.Fill(o, ui.C("panel"), 24);
  row.rank = &ui.Label(o, "Rank", {-385, 0}, {90, 70}, 40, true, ui.C("gold"));
  row.rank->shrinkToFit = true;
  row.avatar = &ui.Icon(o, "Avatar", "avatar_01", {-290, 0}, 80, ui.C("white"));
  row.name = &ui.Label(o, "Name", {-230, 0}, {420, 60}, 36, true, ui.C("white"), Text::Align::Start);
  row.name->shrinkToFit = true;
  row.score = &ui.Label(o, "Followers", {410, 0}, {230, 60}, 38, true, ui.C("sky"), Text::Align::End);
  row.score->shrinkToFit = true;
  o.SetActive(false);
  return row;
}
}  // namespace

PlayGamesController& BuildLeaderboardWindow(Ui& ui, GameObject& canvasRoot) {
  SheetWindow window = BuildSheetWindow(ui, canvasRoot, "LeaderboardWindow", kSheet);
  LeaderboardWindow& board = window.window->AddComponent<LeaderboardWindow>();
  board.anim = window.animator;
  window.title->text = ui.Say("leaderboard_title");
  window.close->AddListener([&board] { board.CloseUI(); });
  ui.Icon(*window.sheet, "Trophy", "trophy", {-kSheet.x / 2 + 80, kSheet.y / 2 - 80}, 70, ui.C("gold"));

  GameObject& list = ui.Node(*window.sheet, "Rows", {0, 0}, {kRow.x, kSheet.y});
  for (int i = 0; i < kRows; ++i)
    board.rows.push_back(BuildRow(ui, list, "Row" + std::to_string(i + 1), kFirstRowY - i * kRowStep));
  board.own = BuildRow(ui, *window.sheet, "Own", kFirstRowY - kRows * kRowStep - 30);
  board.status_text = &ui.Label(*window.sheet, "Status", {0, 200}, {860, 60}, 34, false, ui.C("muted"));
  board.loading_s = ui.content().TextPair("leaderboard_loading");
  board.failed_s = ui.content().TextPair("leaderboard_failed");
  board.empty_s = ui.content().TextPair("leaderboard_empty");
  board.rowColor = ui.C("panel");
  board.ownColor = ui.C("coral");
  board.rankColor = ui.C("gold");
  board.scoreColor = ui.C("sky");
  board.ownTextColor = ui.C("white");

  PlayGamesController& games =
      ui.Node(canvasRoot, "PlayGames", {0, 0}, {0, 0}).AddComponent<PlayGamesController>();
  games.window = &board;
  return games;
}

}  // namespace plk::sceneui
