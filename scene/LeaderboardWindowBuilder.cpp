/*
 * Builds the leaderboard window: ten list rows and the player's own, all made by BuildRow and
 * handed to a LeaderboardWindow component along with its texts and colours. The
 * PlayGamesController that is returned sits on a separate holder and reaches the window through a
 * pointer.
 */
#include "platform/core/Image.h"
#include "scene/Builders.h"
#include "services/LeaderboardWindow.h"
#include "services/PlayGamesController.h"

namespace plk::sceneui {

namespace {
constexpr int kRows = 10;

// A row of the list, or the player's own under it: placed by `place`, its parts as the template row's.
LeaderboardWindow::Row BuildRow(Ui& ui, GameObject& parent, const std::string& name, const Look& place) {
  LeaderboardWindow::Row row;
  GameObject& o = ui.Node(parent, name, place);
  // Parts are looked up under the template row's path whatever this object is called, so "Row7"
  // and "Own" share one set of entries for their parts.
  Ui parts = ui.For("LeaderboardWindow", o, "Sheet/Rows/Row");
  row.object = &o;
  row.background = &parts.Fill(o);
  row.rank = &parts.Label(o, "Rank", {.bold = true});
  row.rank->shrinkToFit = true;
  row.avatar = &parts.Icon(o, "Avatar", "avatar_01");
  row.name = &parts.Label(o, "Name", {.bold = true, .align = Text::Align::Start});
  row.name->shrinkToFit = true;
  row.score = &parts.Label(o, "Followers", {.bold = true, .align = Text::Align::End});
  row.score->shrinkToFit = true;
  // Rows start inactive, so one that has not been filled does not show as an empty strip.
  o.SetActive(false);
  return row;
}
}  // namespace

PlayGamesController& BuildLeaderboardWindow(Ui& base, GameObject& canvasRoot) {
  SheetWindow window = BuildSheetWindow(base, canvasRoot, "LeaderboardWindow");
  Ui ui = base.For("LeaderboardWindow", *window.window);
  LeaderboardWindow& board = window.window->AddComponent<LeaderboardWindow>();
  board.anim = window.animator;
  window.title->text = ui.Say("leaderboard_title");
  window.close->AddListener([&board] { board.CloseUI(); });
  ui.Icon(*window.sheet, "Trophy", "trophy");

  // The template row places the first; the others follow it down, its gap apart.
  GameObject& list = ui.Node(*window.sheet, "Rows");
  Look place = ui.LookOf(list, "Row");
  // With a height of 100, a gap of 10 and the first row at y 0, the step is 110 and the third row
  // lands at -220.
  const float step = place.size.y + place.gap;
  const float firstY = place.position.y;
  for (int i = 0; i < kRows; ++i) {
    place.position.y = firstY - i * step;
    board.rows.push_back(BuildRow(ui, list, "Row" + std::to_string(i + 1), place));
  }
  // The player's row hangs on the sheet, not in the list, and has its own entry for its place;
  // only its parts follow the template.
  board.own = BuildRow(ui, *window.sheet, "Own", ui.LookOf(*window.sheet, "Own"));
  board.status_text = &ui.Label(*window.sheet, "Status");
  board.loading_s = ui.content().TextPair("leaderboard_loading");
  board.failed_s = ui.content().TextPair("leaderboard_failed");
  board.empty_s = ui.content().TextPair("leaderboard_empty");
  board.rowColor = ui.C("panel");
  board.ownColor = ui.C("coral");
  board.rankColor = ui.C("gold");
  board.scoreColor = ui.C("sky");
  board.ownTextColor = ui.C("white");

  PlayGamesController& games = base.Holder(canvasRoot, "PlayGames").AddComponent<PlayGamesController>();
  games.window = &board;
  return games;
}

}  // namespace plk::sceneui
