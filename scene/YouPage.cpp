/*
 * Builds the profile page as a card and an edit strip, and hands pointers to its labels and nodes
 * to the save, text, panel and page handlers. The captions are written here; the name, bio and
 * counters get no text from this code.
 */
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "scene/Builders.h"
#include "ui/PanelHandler.h"
#include "ui/TextsHandler.h"
#include "ui/YouHandler.h"

namespace plk::sceneui {

Canvas& BuildYouPage(Ui& base, GameObject& parent, SaveScript& save, TextsHandler& texts,
                     PanelHandler& panels) {
  Canvas& canvas = Page(base, parent, "YouPage", "page_you");
  GameObject& page = canvas.Object();
  Ui ui = base.For("YouPage", page);
  GameObject& card = ui.Node(page, "Profile");
  ui.Fill(card);
  panels.cProfile = &card;
  ui.Icon(card, "Avatar", "avatar").Object().SetTag(tags::kAvatar);
  // Name and handle go into one list, which grows with each call, while the other pointers are
  // simply overwritten.
  texts.NameTexts.push_back(&ui.Label(card, "Name", {.bold = true}));
  texts.NameTexts.push_back(&ui.Label(card, "Handle"));
  texts.BioTexts = &ui.Label(card, "Bio");
  save.followers_text = &ui.Label(card, "Followers", {.bold = true});
  ui.Label(card, "FollowersCaption").text = ui.Say("you_followers");
  save.likes_text = &ui.Label(card, "Likes", {.bold = true});
  ui.Label(card, "LikesCaption").text = ui.Say("you_likes");
  GameObject& edit = ui.Node(page, "EditProfile");
  ui.Fill(edit);
  panels.cYou = &edit;
  YouHandler& you = page.AddComponent<YouHandler>();
  you.EditProfile = &ui.Label(edit, "Text", {.bold = true});
  // Both wordings are stored; the label itself is left without text.
  you.EditProfile_s = ui.content().TextPair("edit_profile");
  return canvas;
}

}  // namespace plk::sceneui
