#include "feed/EmptyWatch.h"
#include "feed/VideoSwipe.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "scene/Builders.h"
#include "scene/GameScene.h"
#include "ui/ButtonWhen.h"
#include "ui/PanelHandler.h"

namespace plk::sceneui {

namespace {
// The invitation to publish the first video, with an arrow down to the new-video button.
void BuildEmptyState(Ui& ui, GameObject& home, SaveScript& save, PanelHandler& panels) {
  GameObject& empty = ui.Node(home, "EmptyState", {0, -40}, {900, 560});
  ui.Fill(empty, ui.C("panel"), 32);
  ui.Icon(empty, "Icon", "camera", {0, 150}, 160, ui.C("coral"));
  ui.Label(empty, "Title", {0, 10}, {840, 70}, 48, true, ui.C("white")).text = ui.Say("empty_title");
  Text& hint = ui.Label(empty, "Hint", {0, -80}, {780, 110}, 34, false, ui.C("muted"));
  hint.text = ui.Say("empty_hint");
  hint.wrap = true;
  GameObject& go = ui.Node(empty, "Publish", {0, -200}, {120, 120});
  ui.Fill(go, ui.C("coral"), 60);
  ui.Press(go, [&panels] { panels.ClickNewVid(); });
  ui.Icon(go, "Icon", "plus", {0, 0}, 60, ui.C("white"));
  GameObject& arrow = ui.Icon(home, "Arrow", "arrow_down", {0, -600}, 90, ui.C("coral")).Object();
  arrow.transform.anchorMin = arrow.transform.anchorMax = kCenter;
  EmptyWatch& watch = home.AddComponent<EmptyWatch>();
  watch.save = &save;
  watch.card = &empty;
  watch.pointer = &arrow;
}

// What a drag past the newest (`top`) or the oldest video shows: a backdrop in the game's colours that
// deepens away from the video, and a line that says this is the end of the feed.
GameObject& BuildFeedEnd(Ui& ui, GameObject& column, bool top) {
  GameObject& end = ui.Stretched(column, top ? "NewestEnd" : "OldestEnd");
  Image& fill = ui.Fill(end, ui.C("raised"));
  // Lightest where it meets the video.
  fill.color = top ? ui.C("ink") : ui.C("raised");
  fill.gradientBottom = top ? ui.C("raised") : ui.C("ink");
  // Near the edge that the drag reveals first.
  Vec2 anchor = top ? kBottom : kTop;
  float y = top ? 230 : -230;
  GameObject& line = ui.Node(end, "Line", {0, y}, {900, 240}, kCenter, anchor);
  ui.Icon(line, "Icon", top ? "heart" : "plus", {0, 70}, 90, ui.C("coral"));
  ui.Label(line, "Title", {0, -20}, {900, 60}, 44, true, ui.C("white")).text =
      ui.Say(top ? "feed_newest_title" : "feed_oldest_title");
  ui.Label(line, "Hint", {0, -80}, {900, 44}, 30, false, ui.C("muted")).text =
      ui.Say(top ? "feed_newest_hint" : "feed_oldest_hint");
  end.SetActive(false);
  return end;
}

// The salary line above the bottom bar with the withdraw button: its lower edge clears the bar (170
// high) by 8, its upper edge stays under the video's credits link.
void BuildSalary(Ui& ui, GameObject& home, SaveScript& save) {
  // The bars' scale; the caption grows by as much, so it still reads at the caption size.
  const float scale = kBarScale.On(ui.scene().screen);
  constexpr float kPillHeight = 100;
  constexpr float kAboveBar = 8;
  float y = Insets(ui.scene()).bottom + kAboveBar + kPillHeight * scale / 2;
  GameObject& pill = ui.Node(home, "Salary", {0, y}, {1020, kPillHeight}, kCenter, kBottom);
  pill.transform.localScale = {scale, scale, 1};
  ui.Fill(pill, ui.C("panel").WithAlpha(0.9f), 50);
  ui.Icon(pill, "Icon", "withdraw", {-440, 0}, 70, ui.C("gold"));
  ui.Label(pill, "Caption", {-390, 24}, {400, 34}, 26 / scale, false, ui.C("muted"), Text::Align::Start)
      .text = ui.Say("salary_caption");
  save.salaryText =
      &ui.Label(pill, "Amount", {-390, -14}, {440, 60}, 48, true, ui.C("gold"), Text::Align::Start, true);
  GameObject& withdraw = ui.Node(pill, "Withdraw", {335, 0}, {310, 88});
  ui.Fill(withdraw, ui.C("coral"), 44);
  Button& press = ui.Press(withdraw, [&save] { save.WithdrawMoney(1); });
  // With nothing earned the button looks unavailable and a tap says how to earn.
  ButtonWhen& when = withdraw.AddComponent<ButtonWhen>();
  when.button = &press;
  when.canAct = [&save] { return save.SalaryValue(1) > 0; };
  when.why = [&scene = ui.scene(), &content = ui.content()] {
    return SayNow(scene, content, "notice_salary");
  };
  ui.Label(withdraw, "Text", {0, 0}, {300, 80}, 36, true, ui.C("white")).text = ui.Say("withdraw");
}
}  // namespace

HomePage BuildHomePage(Ui& ui, GameObject& parent, SaveScript& save, PanelHandler& panels) {
  GameObject& home = ui.Stretched(parent, "Home");
  Canvas& canvas = home.AddComponent<Canvas>();
  canvas.sortingOrder = kPageLayer;
  ui.Fill(home, ui.C("ink"));

  GameObject& column = ui.Stretched(home, "Column");
  column.SetTag(tags::kVideoSwipe);
  VideoSwipe& feed = column.AddComponent<VideoSwipe>();
  feed.vidPrefab = VideoPanelPrefab(ui.scene(), ui.content());
  feed.viewPrefab = PanelViewPrefab(ui.scene(), ui.content());
  feed.topEnd = &BuildFeedEnd(ui, column, true);
  feed.bottomEnd = &BuildFeedEnd(ui, column, false);

  BuildEmptyState(ui, home, save, panels);
  BuildSalary(ui, home, save);
  return {&canvas, &feed};
}

}  // namespace plk::sceneui
