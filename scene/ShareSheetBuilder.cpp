/*
 * Builds the share window and the component that drives it. A stock sheet window gets a
 * ShareSheet, whose pointers are then filled with the controls placed here, while its buttons call
 * back into it. A ShareButton on a separate holder is given that sheet and returned, so callers
 * reach the window through it.
 */
#include "platform/core/RawImage.h"
#include "scene/Builders.h"
#include "services/ShareButton.h"
#include "services/ShareSheet.h"

namespace plk::sceneui {

ShareButton& BuildShareSheet(Ui& base, GameObject& canvasRoot) {
  SheetWindow window = BuildSheetWindow(base, canvasRoot, "ShareSheet");
  Ui ui = base.For("ShareSheet", *window.window);
  ShareSheet& sheet = window.window->AddComponent<ShareSheet>();
  sheet.anim = window.animator;
  window.title->text = ui.Say("share_title");
  // The capture refers to the component itself, not to a local, so it stays valid after this
  // function returns, for as long as the component exists.
  window.close->AddListener([&sheet] { sheet.CloseUI(); });

  // The preview is as tall as its entry and keeps the screen's proportions; its frame is larger by as
  // much as the frame's entry is.
  Look preview = ui.LookOf(*window.sheet, "Frame/Preview");
  // With an entry 600 tall on a 1080 by 1920 screen, the width becomes 337.5.
  preview.size.x = preview.size.y * ui.scene().screen.width / ui.scene().screen.height;
  Look frameLook = ui.LookOf(*window.sheet, "Frame");
  // The entry's size serves as a margin: 20 by 20 around 337.5 by 600 gives 357.5 by 620. The
  // preview's width must be settled first.
  frameLook.size = preview.size + frameLook.size;
  GameObject& frame = ui.Node(*window.sheet, "Frame", frameLook);
  ui.Fill(frame);
  GameObject& picture = ui.Node(frame, "Preview", preview);
  sheet.preview = &picture.AddComponent<RawImage>();
  sheet.preview->raycastTarget = false;
  sheet.preview->fitHeight = true;

  sheet.subject_text = &ui.Label(*window.sheet, "Subject", {.bold = true});
  sheet.message_text = &ui.Label(*window.sheet, "Message");
  sheet.message_text->wrap = true;
  sheet.message_text->maxLines = 2;

  PillButton(ui, *window.sheet, "OpenImage", ui.Say("share_open"), [&sheet] { sheet.OpenImage(); });
  PillButton(ui, *window.sheet, "ShowFolder", ui.Say("share_folder"), [&sheet] { sheet.ShowFolder(); });
  PillButton(ui, *window.sheet, "CopyText", ui.Say("share_copy"), [&sheet] { sheet.CopyText(); });
  sheet.status_text = &ui.Label(*window.sheet, "Status");
  sheet.status_text->wrap = true;
  sheet.status_text->maxLines = 2;
  // Kept as language pairs, unlike the button captions, which are set once here.
  sheet.copied_s = ui.content().TextPair("share_copied");
  sheet.copyFailed_s = ui.content().TextPair("share_copy_failed");
  sheet.openFailed_s = ui.content().TextPair("share_open_failed");
  sheet.shareFailed_s = ui.content().TextPair("share_failed");

  // The routine lives apart from its window, like the game's other services.
  ShareButton& share = base.Holder(canvasRoot, "Share").AddComponent<ShareButton>();
  share.sheet = &sheet;
  share.message_s = ui.content().TextPair("share_message");
  share.messageOne_s = ui.content().TextPair("share_message_one");
  return share;
}

}  // namespace plk::sceneui
