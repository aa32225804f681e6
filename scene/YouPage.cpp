/*
 * Builds the profile page once and spreads pointers to its parts over the components that need
 * them later. The name, handle and bio labels go to `texts`, the two counters to `save`, the card
 * and the edit button to `panels`. Labels stored this way get no text here, while the fixed
 * captions are filled at once through `ui.Say`.
 */
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "scene/Builders.h"
#include "ui/PanelHandler.h"
#include "ui/TextsHandler.h"
#include "ui/YouHandler.h"

namespace plk::sceneui {

Canvas& BuildYouPage(Ui& ui, GameObject& parent, SaveScript& save, TextsHandler& texts,
                     PanelHandler& panels) {
  Canvas& canvas = Page(ui, parent, "YouPage", "page_you");
  GameObject& page = canvas.Object();
  GameObject& card = ui.Node(page, "Profile", {0, 180}, {960, 640});
  ui.Fill(card, ui.C("panel"), 32);
  panels.cProfile = &card;
  ui.Icon(card, "Avatar", "avatar", {0, 170}, 220, ui.C("white")).Object().SetTag(tags::kAvatar);
  // The order of the pushes fixes the indices: within this page the name comes before the handle.
  texts.NameTexts.push_back(&ui.Label(card, "Name", {0, 20}, {900, 64}, 48, true, ui.C("white")));
  texts.NameTexts.push_back(&ui.Label(card, "Handle", {0, -40}, {900, 44}, 32, false, ui.C("sky")));
  texts.BioTexts = &ui.Label(card, "Bio", {0, -100}, {860, 60}, 30, false, ui.C("muted"));
  // The counters mirror each other at x -220 and 220; being 400 wide, they stay 40 apart.
  save.followers_text = &ui.Label(card, "Followers", {-220, -200}, {400, 64}, 52, true, ui.C("white"));
  ui.Label(card, "FollowersCaption", {-220, -255}, {400, 40}, 28, false, ui.C("muted")).text =
      ui.Say("you_followers");
  save.likes_text = &ui.Label(card, "Likes", {220, -200}, {400, 64}, 52, true, ui.C("white"));
  ui.Label(card, "LikesCaption", {220, -255}, {400, 40}, 28, false, ui.C("muted")).text = ui.Say("you_likes");
  GameObject& edit = ui.Node(page, "EditProfile", {0, -250}, {480, 110});
  // A radius of 55 is half the button's height of 110, which makes its ends fully round.
  Image& outline = ui.Fill(edit, ui.C("coral"), 55);
  outline.outlineWidth = 5;
  panels.cYou = &edit;
  YouHandler& you = page.AddComponent<YouHandler>();
  you.EditProfile = &ui.Label(edit, "Text", {0, 0}, {460, 100}, 38, true, ui.C("white"));
  you.EditProfile_s = ui.content().TextPair("edit_profile");
  return canvas;
}

}  // namespace plk::sceneui
