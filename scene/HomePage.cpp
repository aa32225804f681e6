#include "feed/EmptyWatch.h"
#include "feed/FeedEnd.h"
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
  GameObject& empty = ui.Node(home, "EmptyState");
  ui.Fill(empty);
  ui.Icon(empty, "Icon", "camera");
  ui.Label(empty, "Title", {.bold = true}).text = ui.Say("empty_title");
  Text& hint = ui.Label(empty, "Hint");
  hint.text = ui.Say("empty_hint");
  hint.wrap = true;
  GameObject& go = ui.Node(empty, "Publish");
  ui.Fill(go);
  ui.Press(go, [&panels] { panels.ClickNewVid(); });
  ui.Icon(go, "Icon", "plus");
  GameObject& arrow = ui.Icon(home, "Arrow", "arrow_down").Object();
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
  GameObject& line = ui.Node(end, "Line");
  ui.Icon(line, "Icon", top ? "heart" : "plus");
  ui.Label(line, "Title", {.bold = true}).text = ui.Say(top ? "feed_newest_title" : "feed_oldest_title");
  ui.Label(line, "Hint").text = ui.Say(top ? "feed_newest_hint" : "feed_oldest_hint");
  FeedEnd& keep = end.AddComponent<FeedEnd>();
  keep.line = &line;
  const PageInsets insets = Insets(ui.scene());
  keep.topClear = insets.top;
  // The salary line stands on the bars: its entry's height and offset at the bars' scale.
  const Look salary = ui.LookOf(*column.Parent(), "Salary");
  keep.bottomClear = insets.bottom + (salary.position.y + salary.size.y) * kBarScale.On(ui.scene().screen);
  end.SetActive(false);
  return end;
}

// The salary line above the bottom bar with the withdraw button: its lower edge clears the bar by the
// entry's y, its upper edge stays under the video's credits link.
void BuildSalary(Ui& ui, GameObject& home, SaveScript& save) {
  // The bars' scale; the caption grows by as much, so it still reads at the caption size.
  const float scale = kBarScale.On(ui.scene().screen);
  Look place = ui.LookOf(home, "Salary");
  place.position.y += Insets(ui.scene()).bottom + place.size.y * scale / 2;
  GameObject& pill = ui.Node(home, "Salary", place);
  pill.transform.localScale = {scale, scale, 1};
  ui.Fill(pill);
  ui.Icon(pill, "Icon", "withdraw");
  Look caption = ui.LookOf(pill, "Caption");
  caption.fontSize /= scale;
  ui.Label(pill, "Caption", caption, {.align = Text::Align::Start}).text = ui.Say("salary_caption");
  save.salaryText = &ui.Label(pill, "Amount", {.bold = true, .align = Text::Align::Start, .shadow = true});
  GameObject& withdraw = ui.Node(pill, "Withdraw");
  ui.Fill(withdraw);
  Button& press = ui.Press(withdraw, [&save] { save.WithdrawMoney(1); });
  // With nothing earned the button looks unavailable and a tap says how to earn.
  ButtonWhen& when = withdraw.AddComponent<ButtonWhen>();
  when.button = &press;
  when.canAct = [&save] { return save.SalaryValue(1) > 0; };
  when.why = [&scene = ui.scene(), &content = ui.content()] {
    return SayNow(scene, content, "notice_salary");
  };
  ui.Label(withdraw, "Text", {.bold = true}).text = ui.Say("withdraw");
}
}  // namespace

HomePage BuildHomePage(Ui& base, GameObject& parent, SaveScript& save, PanelHandler& panels) {
  GameObject& home = base.Stretched(parent, "Home");
  Ui ui = base.For("Home", home);
  Canvas& canvas = home.AddComponent<Canvas>();
  canvas.sortingOrder = kPageLayer;
  ui.Fill(home, ui.C("ink"));

  GameObject& column = ui.Stretched(home, "Column");
  column.SetTag(tags::kVideoSwipe);
  VideoSwipe& feed = column.AddComponent<VideoSwipe>();
  feed.vidPrefab = ui.Template(VideoPanelPrefab(ui.scene(), ui.content()));
  feed.viewPrefab = ui.Template(PanelViewPrefab(ui.scene(), ui.content()));
  feed.topEnd = &BuildFeedEnd(ui, column, true);
  feed.bottomEnd = &BuildFeedEnd(ui, column, false);

  BuildEmptyState(ui, home, save, panels);
  BuildSalary(ui, home, save);
  return {&canvas, &feed};
}

}  // namespace plk::sceneui
