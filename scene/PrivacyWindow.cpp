/*
 * Lays out the privacy window on its own layer and connects it to a PrivacyPolicyUI component: one
 * tap target opens the policy and the pill accepts it. The function returns nothing, so later
 * control goes through the component on the window.
 */
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PrivacyPolicyUI.h"

namespace plk::sceneui {

namespace {
constexpr Vec2 kSheet{960, 980};
}  // namespace

void BuildPrivacyWindow(Ui& ui, GameObject& canvasRoot) {
  ShellWindow w = BuildShellWindow(ui, canvasRoot, "PrivacyWindow", kSheet, 0, kPrivacyLayer, "isOpened",
                                   Animator::WindowStyle::ScaleIn);
  GameObject& sheet = *w.sheet;
  PrivacyPolicyUI& privacy = w.window->AddComponent<PrivacyPolicyUI>();
  privacy.PrivacyPolicyCanvas = w.window;
  privacy.privacyPolicyUrl = ui.content().privacyPolicyUrl;

  ui.Icon(sheet, "Picture", "lock", {0, kSheet.y / 2 - 130}, 120, ui.C("sky"));
  ui.Label(sheet, "Title", {0, kSheet.y / 2 - 260}, {860, 80}, 54, true, ui.C("white")).text =
      ui.Say("privacy_title");
  Text& body = ui.Label(sheet, "Body", {0, 20}, {840, 300}, 34, false, ui.C("white"));
  body.wrap = true;
  body.maxLines = 7;
  body.shrinkToFit = true;
  body.text = ui.Say("privacy_body");

  GameObject& link = ui.Node(sheet, "Policy", {0, -200}, {760, 80});
  ui.HitArea(link);
  Text& linkText = ui.Label(link, "Text", {0, 0}, {760, 70}, 34, true, ui.C("sky"));
  linkText.text = ui.Say("privacy_link");
  ui.Press(link, [&privacy] { privacy.OpenPolicy(); });
  // Reads the address copied from the content above, so it must come after that assignment; with
  // an empty address the link is hidden and Accept remains.
  link.SetActive(!privacy.privacyPolicyUrl.empty());

  // Pill fills this pointer with its caption, so the text can be set only after the call.
  Text* accept = nullptr;
  Pill(ui, sheet, "Accept", {0, -kSheet.y / 2 + 110}, {520, 120}, true, accept,
       [&privacy] { privacy.Accept(); });
  accept->text = ui.Say("privacy_accept");
}

}  // namespace plk::sceneui
