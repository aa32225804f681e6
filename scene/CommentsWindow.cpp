/*
 * Builds the comments window and the template its rows are made from. BuildCommentsWindow lays a
 * backdrop and a sliding sheet over the canvas and hands the labels and the animator to the
 * CommentsHandler it adds to the window; the list content and the countdown carry tags instead.
 * The function inside CommentRowPrefab builds one row under that content and gives the row's parts
 * to its CommentObject, which answers taps on the heart. Looks come from the layout by path,
 * except that the heights of the sheet and the list follow the screen.
 */
#include <memory>
#include <string>

#include "comments/CommentObject.h"
#include "comments/CommentsHandler.h"
#include "game/Tags.h"
#include "platform/core/GridLayout.h"
#include "platform/core/RectMask.h"
#include "platform/core/ScrollView.h"
#include "scene/Builders.h"

namespace plk::sceneui {

namespace {
// The sheet covers this share of the screen's height, from the bottom.
constexpr float kSheetShare = 0.72f;
// The header takes the top of the sheet; the list runs from under it to the sheet's bottom margin.
constexpr float kListTop = 200;
constexpr float kListBottomMargin = 40;
}  // namespace

std::shared_ptr<const Prefab> CommentHeartsPrefab(Ui& ui) {
  return std::make_shared<const Prefab>(BurstEffect(ui, "LikeBurst", {"coral", "white", "gold"}));
}

Prefab CommentRowPrefab(Ui& ui, std::shared_ptr<const Prefab> hearts) {
  // Null is allowed: the template then makes a burst of its own, so the dereference in the row
  // function is valid.
  if (!hearts) hearts = CommentHeartsPrefab(ui);
  // Rows are numbered as they are made, so every row has a path of its own.
  auto made = std::make_shared<int>(0);
  // The function outlives this call, so it refers to the scene and the content, not to the ui
  // passed in; both must outlive the prefab. Copies of the function share one counter, which keeps
  // the numbering unique across them.
  return ui.Template(
      [&scene = ui.scene(), &content = ui.content(), hearts, made](GameObject& parent) -> GameObject& {
        Ui list = Ui(scene, content).For("CommentsWindow", parent, "Sheet/List/Content");
        // Looked up by the plain name, so Comment0, Comment1 and the rest share one look.
        const Look& place = list.LookOf(parent, "Comment");
        GameObject& row = list.Node(parent, "Comment" + std::to_string((*made)++), place);
        row.SetTag(tags::kComment);
        Ui ui = list.For("CommentsWindow", row, "Sheet/List/Content/Comment");
        ui.Fill(row);
        CommentObject& comment = row.AddComponent<CommentObject>();
        comment.hearth_s = "heart";
        comment.c = ui.C("coral");
        comment.prefabParticle = *hearts;
        comment.avatar_i = &ui.Icon(row, "Avatar", "");
        comment.username_text = &ui.Label(row, "User", {.bold = true, .align = Text::Align::Start});
        Text& text = ui.Label(row, "Text", {.align = Text::Align::Start});
        text.wrap = true;
        text.maxLines = 2;
        text.vertical = Text::Align::Start;
        comment.comment_text = &text;

        GameObject& like = ui.Node(row, "Like");
        ui.HitArea(like);
        ui.Press(like, [&comment] { comment.LikeComment(); });
        comment.hearth_i = &ui.Icon(like, "Heart", "heart_outline");
        comment.amount_of_likes = &ui.Label(like, "Count", {.bold = true});
        return row;
      });
}

void BuildCommentsWindow(Ui& base, GameObject& canvasRoot) {
  Scene& scene = base.scene();
  GameObject& window = base.Stretched(canvasRoot, "CommentsWindow");
  Ui ui = base.For("CommentsWindow", window);
  window.SetTag(tags::kCommentsHandler);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  CommentsHandler& handler = window.AddComponent<CommentsHandler>();
  handler.comments = ui.content().commentTexts;
  handler.users = ui.content().commenters;
  handler.comment_text = ui.content().commentsHeader;

  Look sheetLook = ui.LookOf(window, "Sheet");
  // The look is a copy, so the layout's own entry keeps its height. On a screen 2000 high the
  // sheet becomes 1440.
  sheetLook.size.y = scene.screen.height * kSheetShare;
  const float sheetHeight = sheetLook.size.y;
  GameObject& sheet = ui.Node(window, "Sheet", sheetLook);
  ui.Fill(sheet).raycastTarget = true;
  Animator& anim = window.AddComponent<Animator>();
  anim.windowStyle = Animator::WindowStyle::SlideUp;
  anim.sheet = &sheet;
  handler.anim = &anim;

  ui.Fill(ui.Node(sheet, "Grabber"));
  handler.Comments_text = &ui.Label(sheet, "Title", {.bold = true, .align = Text::Align::Start});
  Text& countdown = ui.Label(sheet, "Countdown", {.bold = true, .align = Text::Align::Start});
  countdown.Object().SetTag(tags::kCommentsTimer);

  GameObject& close = ui.Node(sheet, "Close");
  ui.Fill(close);
  ui.Press(close, [&handler] { handler.CloseCommentsUI(); });
  window.AddComponent<Modal>().close = [&handler] { handler.CloseCommentsUI(); };
  ui.Icon(close, "Icon", "close");
  ui.Fill(ui.Node(sheet, "Line"));

  const float listHeight = sheetHeight - kListTop - kListBottomMargin;
  Look viewLook = ui.LookOf(sheet, "List");
  // The position is that of the list's centre. With a sheet 1440 high the list is 1200 high and
  // sits at -800, so it runs from -200 to -1400 and leaves the 40 of margin.
  viewLook.position.y = -kListTop - listHeight / 2;
  viewLook.size.y = listHeight;
  GameObject& view = ui.Node(sheet, "List", viewLook);
  view.AddComponent<RectMask>();
  ui.HitArea(view);
  GameObject& list = ui.Node(view, "Content");
  list.transform.anchorMin = {0, 1};
  list.transform.anchorMax = {1, 1};
  list.SetTag(tags::kCommentContent);
  handler.rewardText = &ui.Label(sheet, "Reward", {.bold = true, .align = Text::Align::End});
  handler.rewardText->Object().SetActive(false);
  handler.emptyText = &ui.Label(sheet, "Empty");
  handler.emptyText->wrap = true;
  GridLayout& grid = list.AddComponent<GridLayout>();
  // Taken from the same look as the rows, so the grid's cells and the rows agree in size.
  grid.cellSize = ui.LookOf(list, "Comment").size;
  grid.spacing = {0, ui.LookOf(view, "Content").gap};
  grid.columns = 1;
  ScrollView& scroll = view.AddComponent<ScrollView>();
  scroll.horizontal = false;
  scroll.content = &list;
}

}  // namespace plk::sceneui
