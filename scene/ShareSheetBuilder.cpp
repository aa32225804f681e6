#include "services/ShareSheet.h"
#include "platform/core/RawImage.h"
#include "scene/Builders.h"
#include "services/ShareButton.h"

namespace plk::sceneui {

ShareButton& BuildShareSheet(Ui& ui, GameObject& canvasRoot) {
  constexpr Vec2 kSheet{960, 1560};
  // The preview keeps the screen's proportions.
  const float previewHeight = 900;
  const float previewWidth = previewHeight * ui.scene().screen.width / ui.scene().screen.height;

  SheetWindow window = BuildSheetWindow(ui, canvasRoot, "ShareSheet", kSheet);
  ShareSheet& sheet = window.window->AddComponent<ShareSheet>();
  sheet.anim = window.animator;
  window.title->text = ui.Say("share_title");
  window.close->AddListener([&sheet] { sheet.CloseUI(); });

  GameObject& frame = ui.Node(*window.sheet, "Frame", {0, 190}, {previewWidth + 16, previewHeight + 16});
  ui.Fill(frame, ui.C("ink"), 18);
  GameObject& picture = ui.Node(frame, "Preview", {0, 0}, {previewWidth, previewHeight});
  sheet.preview = &picture.AddComponent<RawImage>();
  sheet.preview->raycastTarget = false;
  sheet.preview->fitHeight = true;

  sheet.subject_text = &ui.Label(*window.sheet, "Subject", {0, -320}, {860, 50}, 38, true, ui.C("white"));
  sheet.message_text = &ui.Label(*window.sheet, "Message", {0, -395}, {860, 90}, 32, false, ui.C("muted"));
  sheet.message_text->wrap = true;
  sheet.message_text->maxLines = 2;

  PillButton(ui, *window.sheet, "OpenImage", {-310, -540}, {290, 120}, ui.C("coral"), ui.Say("share_open"),
             [&sheet] { sheet.OpenImage(); });
  PillButton(ui, *window.sheet, "ShowFolder", {0, -540}, {290, 120}, ui.C("sky"), ui.Say("share_folder"),
             [&sheet] { sheet.ShowFolder(); });
  PillButton(ui, *window.sheet, "CopyText", {310, -540}, {290, 120}, ui.C("mint"), ui.Say("share_copy"),
             [&sheet] { sheet.CopyText(); });
  sheet.status_text = &ui.Label(*window.sheet, "Status", {0, -665}, {880, 80}, 30, false, ui.C("muted"));
  sheet.status_text->wrap = true;
  sheet.status_text->maxLines = 2;
  sheet.copied_s = ui.content().TextPair("share_copied");
  sheet.copyFailed_s = ui.content().TextPair("share_copy_failed");
  sheet.openFailed_s = ui.content().TextPair("share_open_failed");
  sheet.shareFailed_s = ui.content().TextPair("share_failed");

  // The routine lives apart from its window, like the game's other services.
  ShareButton& share = ui.Node(canvasRoot, "Share", {0, 0}, {0, 0}).AddComponent<ShareButton>();
  share.sheet = &sheet;
  return share;
}

}  // namespace plk::sceneui
