/*
 * Builds the privacy window: a picture, a title, a wrapped body text, a tappable link and an
 * accept pill, placed by the window's layout entries. The PrivacyPolicyUI component on the window
 * receives both taps.
 */
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PrivacyPolicyUI.h"

namespace plk::sceneui {

void BuildPrivacyWindow(Ui& base, GameObject& canvasRoot) {
  ShellWindow w = BuildShellWindow(base, canvasRoot, "PrivacyWindow", kPrivacyLayer, "isOpened",
                                   Animator::WindowStyle::ScaleIn);
  Ui& ui = w.ui;
  GameObject& sheet = *w.sheet;
  PrivacyPolicyUI& privacy = w.window->AddComponent<PrivacyPolicyUI>();
  privacy.PrivacyPolicyCanvas = w.window;

  ui.Icon(sheet, "Picture", "lock");
  ui.Label(sheet, "Title", {.bold = true}).text = ui.Say("privacy_title");
  Text& body = ui.Label(sheet, "Body");
  body.wrap = true;
  body.maxLines = 7;
  body.shrinkToFit = true;
  body.text = ui.Say("privacy_body");

  GameObject& link = ui.Node(sheet, "Policy");
  ui.HitArea(link);
  Text& linkText = ui.Label(link, "Text", {.bold = true});
  linkText.text = ui.Say("privacy_link");
  ui.Press(link, [&privacy] { privacy.OpenPolicy(); });

  // Pill hands its caption label back through this pointer, so the text can be set only after the
  // call.
  Text* accept = nullptr;
  Pill(ui, sheet, "Accept", accept, [&privacy] { privacy.Accept(); });
  accept->text = ui.Say("privacy_accept");
}

}  // namespace plk::sceneui
