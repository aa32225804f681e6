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
constexpr float kRowWidth = 1000;
constexpr float kRowHeight = 170;
constexpr float kRowGap = 16;
constexpr float kAvatarSize = 110;
// The sheet covers this share of the screen's height, from the bottom.
constexpr float kSheetShare = 0.72f;
// The header takes the top of the sheet; the list runs from under it to the sheet's bottom margin.
constexpr float kListTop = 200;
constexpr float kListBottomMargin = 40;
}  // namespace

Prefab CommentRowPrefab(Ui& ui) {
  Prefab hearts = BurstEffect(ui, "LikeBurst", {"coral", "white", "gold"});
  // Rows are numbered as they are made, so every row has a path of its own.
  auto made = std::make_shared<int>(0);
  return [&scene = ui.scene(), &content = ui.content(), hearts, made](GameObject& parent) -> GameObject& {
    Ui ui(scene, content);
    GameObject& row = ui.Node(parent, "Comment" + std::to_string((*made)++), {0, 0}, {kRowWidth, kRowHeight});
    row.SetTag(tags::kComment);
    ui.Fill(row, ui.C("panel"), 28);
    CommentObject& comment = row.AddComponent<CommentObject>();
    comment.hearth_s = "heart";
    comment.c = ui.C("coral");
    comment.prefabParticle = hearts;
    comment.avatar_i = &ui.Icon(row, "Avatar", "", {-420, 0}, kAvatarSize, ui.C("white"));
    comment.username_text =
        &ui.Label(row, "User", {-345, 44}, {620, 44}, 28, true, ui.C("sky"), Text::Align::Start);
    Text& text = ui.Label(row, "Text", {-345, -22}, {640, 92}, 32, false, ui.C("white"), Text::Align::Start);
    text.wrap = true;
    text.maxLines = 2;
    text.vertical = Text::Align::Start;
    comment.comment_text = &text;

    GameObject& like = ui.Node(row, "Like", {420, 0}, {130, 150});
    ui.HitArea(like);
    ui.Press(like, [&comment] { comment.LikeComment(); });
    comment.hearth_i = &ui.Icon(like, "Heart", "heart_outline", {0, 18}, 64, ui.C("muted"));
    comment.amount_of_likes = &ui.Label(like, "Count", {0, -42}, {150, 40}, 26, true, ui.C("muted"));
    return row;
  };
}

void BuildCommentsWindow(Ui& ui, GameObject& canvasRoot) {
  Scene& scene = ui.scene();
  GameObject& window = ui.Stretched(canvasRoot, "CommentsWindow");
  window.SetTag(tags::kCommentsHandler);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  CommentsHandler& handler = window.AddComponent<CommentsHandler>();
  handler.comments = ui.content().commentTexts;
  handler.users = ui.content().commenters;
  handler.comment_text = ui.content().commentsHeader;

  const float sheetHeight = scene.screen.height * kSheetShare;
  GameObject& sheet = ui.Node(window, "Sheet", {0, 0}, {kScreenWidth, sheetHeight}, kBottom, kBottom);
  ui.Fill(sheet, ui.C("raised"), 32).raycastTarget = true;
  Animator& anim = window.AddComponent<Animator>();
  anim.windowStyle = Animator::WindowStyle::SlideUp;
  anim.sheet = &sheet;
  handler.anim = &anim;

  ui.Fill(ui.Node(sheet, "Grabber", {0, -26}, {120, 10}, kCenter, kTop), ui.C("muted").WithAlpha(0.5f), 5);
  handler.Comments_text =
      &ui.Label(sheet, "Title", {-470, -92}, {800, 70}, 48, true, ui.C("white"), Text::Align::Start);
  handler.Comments_text->Object().transform.anchorMin = handler.Comments_text->Object().transform.anchorMax =
      kTop;
  Text& countdown =
      ui.Label(sheet, "Countdown", {-470, -150}, {800, 44}, 28, true, ui.C("sky"), Text::Align::Start);
  countdown.Object().transform.anchorMin = countdown.Object().transform.anchorMax = kTop;
  countdown.Object().SetTag(tags::kCommentsTimer);

  GameObject& close = ui.Node(sheet, "Close", {450, -100}, {110, 110}, kCenter, kTop);
  ui.Fill(close, ui.C("panel"), 55);
  ui.Press(close, [&handler] { handler.CloseCommentsUI(); });
  ui.Icon(close, "Icon", "close", {0, 0}, 56, ui.C("muted"));
  ui.Fill(ui.Node(sheet, "Line", {0, -kListTop + 14}, {kRowWidth, 3}, kCenter, kTop),
          ui.C("muted").WithAlpha(0.35f));

  const float listHeight = sheetHeight - kListTop - kListBottomMargin;
  GameObject& view =
      ui.Node(sheet, "List", {0, -kListTop - listHeight / 2}, {kRowWidth, listHeight}, kCenter, kTop);
  view.AddComponent<RectMask>();
  ui.HitArea(view);
  GameObject& list = ui.Node(view, "Content", {0, 0}, {0, 0}, {0.5f, 1}, kTop);
  list.transform.anchorMin = {0, 1};
  list.transform.anchorMax = {1, 1};
  list.SetTag(tags::kCommentContent);
  GridLayout& grid = list.AddComponent<GridLayout>();
  grid.cellSize = {kRowWidth, kRowHeight};
  grid.spacing = {0, kRowGap};
  grid.columns = 1;
  ScrollView& scroll = view.AddComponent<ScrollView>();
  scroll.horizontal = false;
  scroll.content = &list;
}

}  // namespace plk::sceneui
