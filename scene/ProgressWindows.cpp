/*
 * Builds the statistics, achievements and import windows under one stretched holder and adds the
 * pills that lead to them. A single ProgressPages on the holder receives the taps and keeps the
 * animators, value labels and tiles that change later. Its lists run parallel to their sources:
 * statValues follows StatRows and tiles follows Goals, index by index. The settings window has to
 * be built earlier to get its export and import pills, and the profile page must exist.
 */
#include "game/Achievements.h"
#include "game/SaveScript.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PanelHandler.h"
#include "ui/ProgressPages.h"

namespace plk::sceneui {

namespace {
constexpr int kColumns = 4;

// A window's title and its close control.
void Header(Ui& ui, GameObject& sheet, const char* title, std::function<void()> close) {
  // The title is put into words once, in the language set when the window is built.
  ui.Label(sheet, "Title", {.bold = true}).text = ui.Say(title);
  GameObject& node = ui.Node(sheet, "Close");
  ui.HitArea(node);
  ui.Icon(node, "Icon", "close");
  ui.Press(node, std::move(close));
}

// The n-th copy of a repeated entry: rows go down, tiles also across, `gap` apart.
Look Nth(const Look& first, std::size_t n, int columns) {
  // With four columns, n = 6 lands in row 6 / 4 = 1 and column 6 % 4 = 2, so it moves one step
  // down and two across. With one column the remainder is always 0 and the entries only go down.
  // `columns` is a divisor and must be at least 1.
  Look look = first;
  const float step = first.size.y + first.gap;
  look.position.y -= step * static_cast<float>(n / static_cast<std::size_t>(columns));
  look.position.x += (first.size.x + first.gap) * static_cast<float>(n % static_cast<std::size_t>(columns));
  return look;
}
}  // namespace

ProgressPages& BuildProgressWindows(Ui& base, GameObject& canvasRoot, PanelHandler& panels, SaveScript& save,
                                    Achievements& achievements) {
  GameObject& holder = base.Stretched(canvasRoot, "Progress");
  ProgressPages& pages = holder.AddComponent<ProgressPages>();
  // Kept as pointers, so the save and the achievements must outlive the pages.
  pages.GameManager = &save;
  pages.achievements = &achievements;
  const Content& content = base.content();
  Scene& scene = base.scene();
  // Looks the language up at each call, unlike the captions set below. It is kept after this
  // function returns, so it captures the content and the scene rather than `base`.
  pages.say = [&content, &scene](std::string_view key) {
    return Localize(content.TextPair(key), scene.prefs);
  };

  {
    // The window's parts are local to this block; what is needed later is copied into `pages`, and
    // the callbacks capture only that.
    ShellWindow w = BuildShellWindow(base, holder, "StatsWindow", kWindowLayer, "isOpened");
    pages.statsWindow = w.animator;
    Header(w.ui, *w.sheet, "stats_title", [&pages] { pages.CloseStats(); });
    GameObject& rows = w.ui.Node(*w.sheet, "Rows");
    const Look first = w.ui.LookOf(rows, "Row");
    const auto& list = ProgressPages::StatRows();
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The row must be called "Row" while its labels are made, because their layout paths are put
      // together from the names of their parents.
      GameObject& row = w.ui.Node(rows, "Row", Nth(first, i, 1));
      // This form of Fill takes the colour and the radius but does not carry over an outline from
      // the entry.
      w.ui.Fill(row, w.ui.Colour(first), first.radius);
      Text& caption = w.ui.Label(row, "Caption", {.align = Text::Align::Start});
      caption.text = w.ui.Say(list[i].key);
      caption.shrinkToFit = true;
      Text& value = w.ui.Label(row, "Value", {.bold = true, .align = Text::Align::End});
      value.shrinkToFit = true;
      // Pushed in the order of the list, so that value i belongs to stat row i.
      pages.statValues.push_back(&value);
      // Named apart once built (the layout knows them all as "Row").
      row.name = "Row" + std::to_string(i + 1);
    }
  }
  {
    ShellWindow w = BuildShellWindow(base, holder, "AchievementsWindow", kWindowLayer, "isOpened");
    pages.achievementsWindow = w.animator;
    Header(w.ui, *w.sheet, "achievements_title", [&pages] { pages.CloseAchievements(); });
    pages.achievementsCount = &w.ui.Label(*w.sheet, "Count");
    GameObject& grid = w.ui.Node(*w.sheet, "Grid");
    const Look first = w.ui.LookOf(grid, "Tile");
    for (std::size_t i = 0; i < Achievements::Goals().size(); ++i) {
      GameObject& tile = w.ui.Node(grid, "Tile", Nth(first, i, kColumns));
      w.ui.Fill(tile, w.ui.Colour(first), first.radius);
      // The index is captured by value, so each tile explains its own goal after the loop has
      // moved on.
      w.ui.Press(tile, [&pages, i] { pages.Explain(i); });
      ProgressPages::Tile t;
      t.object = &tile;
      GameObject& badge = w.ui.Node(tile, "Badge");
      t.badge = &w.ui.Fill(badge);
      t.icon = &w.ui.Icon(badge, "Icon", Achievements::Goals()[i].icon);
      GameObject& lock = w.ui.Node(badge, "Lock");
      w.ui.Fill(lock);
      w.ui.Icon(lock, "Icon", "lock");
      t.lock = &lock;
      t.title = &w.ui.Label(tile, "Title");
      t.title->wrap = true;
      t.title->maxLines = 2;
      t.title->shrinkToFit = true;
      GameObject& back = w.ui.Node(tile, "Bar");
      w.ui.Fill(back);
      t.barBack = &back;
      Image& bar = w.ui.Fill(w.ui.Node(back, "Fill"));
      bar.fillMethod = Image::Fill::Horizontal;
      t.bar = &bar;
      // The list takes a copy, so the tile's pointers have to be filled in before this.
      pages.tiles.push_back(t);
      // Renamed last, for the same reason as the rows. The name uses the goal's id, so it stays
      // the same when the goals are reordered.
      tile.name = std::string("Tile_") + Achievements::Goals()[i].id;
    }
  }
  {
    ShellWindow w = BuildShellWindow(base, holder, "ImportWindow", kWindowLayer, "isOpened",
                                     Animator::WindowStyle::ScaleIn);
    pages.importWindow = w.animator;
    w.ui.Label(*w.sheet, "Title", {.bold = true}).text = w.ui.Say("import_title");
    Text& summary = w.ui.Label(*w.sheet, "Summary");
    summary.wrap = true;
    summary.maxLines = 5;
    summary.shrinkToFit = true;
    // The summary gets no words here, unlike the note; the pages keep its label.
    pages.importSummary = &summary;
    Text& note = w.ui.Label(*w.sheet, "Note");
    note.wrap = true;
    note.maxLines = 3;
    note.shrinkToFit = true;
    note.text = w.ui.Say("import_note");
    // One pointer serves both pills: the second call overwrites it, so the first caption has to be
    // written before that.
    Text* caption = nullptr;
    Pill(w.ui, *w.sheet, "Confirm", caption, [&pages] { pages.ConfirmImport(); });
    caption->text = w.ui.Say("import_confirm");
    Pill(w.ui, *w.sheet, "Cancel", caption, [&pages] { pages.CancelImport(); });
    caption->text = w.ui.Say("import_cancel");
  }

  // Carrying the channel: two buttons of the settings window.
  if (GameObject* settings = FindUnder(canvasRoot, "SettingsWindow")) {
    // Without a settings window under the canvas both pills are left out; with one, its "Sheet"
    // must be there too.
    Ui settingsUi = base.For("SettingsWindow", *settings);
    GameObject& sheet = *FindUnder(*settings, "Sheet");
    Text* label = nullptr;
    Pill(settingsUi, sheet, "Export", label, [&pages] { pages.Export(); });
    label->text = settingsUi.Say("settings_export");
    Pill(settingsUi, sheet, "Import", label, [&pages] { pages.Import(); });
    label->text = settingsUi.Say("settings_import");
  }

  // The two ways in, on the profile page under the edit button.
  GameObject& page = panels.YouCanvas->Object();
  // Paths stop below the root, so the entries of "YouPage" are found whatever the page object is
  // called.
  Ui pageUi = base.For("YouPage", page);
  Text* caption = nullptr;
  Pill(pageUi, page, "Stats", caption, [&pages] { pages.OpenStats(); });
  caption->text = pageUi.Say("stats_title");
  Pill(pageUi, page, "Achievements", caption, [&pages] { pages.OpenAchievements(); });
  caption->text = pageUi.Say("achievements_title");
  return pages;
}

}  // namespace plk::sceneui
