/*
 * Builds the two windows in which the profile is edited, the overview of the fields and the field
 * editor drawn one layer above it, and ties them to the profile page. A single ProfileEditor,
 * sitting on the field editor's window, receives the taps of both. The page's edit button calls
 * EditIn, a row calls Edit with the number of its field, Save or Cancel answers in the field
 * editor, and EditOut leaves the overview. The page's YouHandler is given the overview's labels
 * and texts, so the page and its buttons must exist before this runs.
 */
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/GridLayout.h"
#include "platform/core/InputField.h"
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "services/Social.h"
#include "ui/PanelHandler.h"
#include "ui/PickAvatar.h"
#include "ui/ProfileEditor.h"
#include "ui/TextsHandler.h"
#include "ui/YouHandler.h"

namespace plk::sceneui {

namespace {
constexpr int kAvatarColumns = 6;
// Twenty-four pictures in six columns fill four whole rows.
constexpr int kAvatars = 24;

// The overview's row for one field: its title and what it holds, the whole row takes the tap.
void FieldRow(Ui& ui, GameObject& sheet, const char* name, Text*& title, Text** desc,
              std::function<void()> onClick) {
  GameObject& row = ui.Node(sheet, name);
  ui.Fill(row);
  // Press turns taps on for an Image the object already has, and Fill leaves them off, so the fill
  // has to come first.
  ui.Press(row, std::move(onClick));
  title = &ui.Label(row, "Title", {.bold = true, .align = Text::Align::Start});
  // The photo row passes null and ends here with a title alone.
  if (!desc) return;
  *desc = &ui.Label(row, "Desc", {.align = Text::Align::Start});
  (*desc)->shrinkToFit = true;
}

// A copy of this is one avatar of the grid: the picture inside a ring that shows the choice.
Prefab AvatarButtonPrefab(Ui& ui) {
  // The editor keeps this prefab after the Ui that made it is gone, so it captures the scene and
  // the content and makes its own Ui for each copy.
  return ui.Template([&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    // The parent is taken as the root and given its path in the file, so "AvatarChoice" is found
    // at "Sheet/Avatars/AvatarChoice" whatever the parent is called.
    Ui grid = Ui(scene, content).For("FieldEditor", parent, "Sheet/Avatars");
    const Look& place = grid.LookOf(parent, "AvatarChoice");
    GameObject& button = grid.Node(parent, "AvatarChoice", place);
    Ui ui = grid.For("FieldEditor", button, "Sheet/Avatars/AvatarChoice");
    PickAvatar& pick = button.AddComponent<PickAvatar>();
    pick.c = {ui.C("panel"), ui.C("coral")};
    // A corner radius of half the width makes a square entry a full circle. The frame starts in
    // the first of the two colours.
    pick.frame = &ui.Fill(button, pick.c[0], place.size.x / 2);
    pick.avatar = &ui.Icon(button, "Picture", "");
    ui.Press(button, [&pick] { pick.Pick(); });
    return button;
  });
}

// Passes the texts on as pairs, where Ui::Say would settle the language at once.
ToChange Field(const Content& content, const char* title, int limit, const char* hint) {
  return {content.TextPair(title), limit, content.TextPair(hint)};
}
}  // namespace

ProfileEditor& BuildProfileWindows(Ui& base, GameObject& canvasRoot, PanelHandler& panels) {
  const Content& content = base.content();
  GameObject& page = panels.YouCanvas->Object();
  // The page must already carry its YouHandler.
  YouHandler& you = *page.GetComponent<YouHandler>();

  // The field editor, which carries the editor itself.
  ShellWindow editorWindow = BuildShellWindow(base, canvasRoot, "FieldEditor", kWindowLayer + 1, "isOpen");
  Ui& ui = editorWindow.ui;
  editorWindow.window->SetTag(tags::kProfileEditor);
  ProfileEditor& editor = editorWindow.window->AddComponent<ProfileEditor>();
  // Leaving by key keeps the field as it was.
  editorWindow.modal->close = [&editor] { editor.Cancel(); };
  GameObject& sheet = *editorWindow.sheet;
  // The rows of the overview call Edit with numbers that count in this order: 0 name, 1 bio, 2
  // Instagram, 3 YouTube, 4 photo. Moving an entry means changing those calls too.
  editor.EditProfile = {
      Field(content, "profile_name_title", static_cast<int>(SaveScript::kNameLimit), "profile_name_hint"),
      Field(content, "profile_bio_title", static_cast<int>(SaveScript::kBioLimit), "profile_bio_hint"),
      Field(content, "profile_instagram_title", static_cast<int>(SaveScript::kHandleLimit),
            "profile_instagram_hint"),
      Field(content, "profile_youtube_title", static_cast<int>(SaveScript::kHandleLimit),
            "profile_youtube_hint"),
      Field(content, "profile_photo", 0, "profile_photo_hint")};
  editor.Title = &ui.Label(sheet, "Title", {.bold = true});

  editor.Inputfield_title = &ui.Label(sheet, "FieldCaption", {.bold = true, .align = Text::Align::Start});
  GameObject& caption = editor.Inputfield_title->Object();
  GameObject& field = ui.Node(sheet, "Input");
  // Fill leaves taps off; the field needs them on to be tapped.
  ui.Fill(field).raycastTarget = true;
  ui.Fill(ui.Node(field, "Outline"));
  InputField& input = field.AddComponent<InputField>();
  // Both labels are set up alike, wrapping to at most five lines from the top. The pointer being
  // filled decides the name, and with it the layout entry.
  for (Text** label : {&input.textComponent, &input.placeholder}) {
    *label = &ui.Label(field, label == &input.textComponent ? "Text" : "Placeholder",
                       {.align = Text::Align::Start});
    (*label)->wrap = true;
    (*label)->maxLines = 5;
    (*label)->vertical = Text::Align::Start;
  }
  editor.inputfield = &input;
  // In spite of its name this is the placeholder's label; what the player types is shown by
  // input.textComponent.
  editor.Inputfield_text = input.placeholder;
  editor.Chars_text = &ui.Label(sheet, "Counter", {.align = Text::Align::End});
  GameObject& counter = editor.Chars_text->Object();
  editor.Scene = {&caption, &field, &counter};

  // The avatar grid.
  GameObject& photos = ui.Node(sheet, "Avatars");
  GridLayout& grid = photos.AddComponent<GridLayout>();
  // The gap comes from the grid's own entry, the cell size from the entry of the avatar under it.
  const float gap = ui.LookOf(sheet, "Avatars").gap;
  grid.cellSize = ui.LookOf(photos, "AvatarChoice").size;
  grid.spacing = {gap, gap};
  grid.columns = kAvatarColumns;
  editor.PhotoScene = &photos;
  editor.Content = &photos;
  editor.prefab = AvatarButtonPrefab(ui);
  // Numbers below ten get a leading zero: 7 gives "avatar_07" and 12 gives "avatar_12".
  for (int i = 1; i <= kAvatars; ++i)
    editor.s.push_back(std::string("avatar_") + (i < 10 ? "0" : "") + std::to_string(i));
  // The grid starts hidden, which leaves the caption, the input and the counter on show.
  photos.SetActive(false);

  Pill(ui, sheet, "Cancel", editor.cancel_text, [&editor] { editor.Cancel(); });
  editor.save_b = &Pill(ui, sheet, "Save", editor.save_text, [&editor] { editor.Save(); });
  editor.cancel_s = content.TextPair("profile_cancel");
  editor.save_s = content.TextPair("profile_save");
  // Return saves and Escape cancels while the field is edited.
  input.onSubmit = [&editor] { editor.Save(); };
  input.onCancel = [&editor] { editor.Cancel(); };

  // The overview of the fields.
  ShellWindow overview = BuildShellWindow(base, canvasRoot, "EditProfileWindow", kWindowLayer, "isOpen");
  Ui& rows = overview.ui;
  // The editor sits on the other window, so it has to be handed the animator of this one.
  editor.EditProfile_a = overview.animator;
  GameObject& list = *overview.sheet;
  you.EditProfile_title = &rows.Label(list, "Title", {.bold = true});
  GameObject& close = rows.Node(list, "Close");
  rows.HitArea(close);
  rows.Icon(close, "Icon", "close");
  // The close control, the modal's close and the Done pill below leave by the same call.
  rows.Press(close, [&editor] { editor.EditOut(); });
  overview.modal->close = [&editor] { editor.EditOut(); };
  // The number is the field's place in editor.EditProfile, not the order of the rows: Photo is
  // made first but passes 4.
  FieldRow(rows, list, "Photo", you.Changephoto_title, nullptr, [&editor] { editor.Edit(4); });
  FieldRow(rows, list, "Name", you.Username_title, &you.Username_desc, [&editor] { editor.Edit(0); });
  FieldRow(rows, list, "Bio", you.Bio_title, &you.Bio_desc, [&editor] { editor.Edit(1); });
  FieldRow(rows, list, "Instagram", you.Instagram_title, &you.Instagram_desc, [&editor] { editor.Edit(2); });
  FieldRow(rows, list, "YouTube", you.Youtube_title, &you.Youtube_desc, [&editor] { editor.Edit(3); });
  you.ChangePhoto_s = content.TextPair("profile_photo");
  you.Username_title_s = content.TextPair("profile_name_title");
  you.Username_desc_s = content.TextPair("profile_name_desc");
  you.Bio_title_s = content.TextPair("profile_bio_title");
  you.Bio_desc_s = content.TextPair("profile_bio_desc");
  you.Instagram_title_s = content.TextPair("profile_instagram_title");
  you.Instagram_desc_s = content.TextPair("profile_instagram_desc");
  you.Youtube_title_s = content.TextPair("profile_youtube_title");
  you.Youtube_desc_s = content.TextPair("profile_youtube_desc");
  Text* done = nullptr;
  Pill(rows, list, "Done", done, [&editor] { editor.EditOut(); });
  done->text = rows.Say("profile_done");

  // On the profile page: the edit button opens the overview; the social buttons beside it, level with it.
  Ui pageUi = base.For("YouPage", page);
  pageUi.Press(*panels.cYou, [&editor] { editor.EditIn(); });
  Social& social = page.AddComponent<Social>();
  social.instagramOrigin = content.instagramUrl;
  social.youtubeOrigin = content.youtubeUrl;
  auto socialButton = [&](const char* name, const char* sprite, std::function<void()> open) -> GameObject& {
    Look place = pageUi.LookOf(page, name);
    // The place across and the size come from the layout, but the height is read from the edit
    // button, so that button must have its final position by now.
    place.position.y = panels.cYou->transform.localPosition.y;
    GameObject& button = pageUi.Node(page, name, place);
    pageUi.Fill(button);
    pageUi.Icon(button, "Icon", sprite);
    pageUi.Press(button, std::move(open));
    return button;
  };
  GameObject& instagram = socialButton("Instagram", "camera", [&social] { social.OpenInstagram(); });
  GameObject& youtube = socialButton("YouTube", "play", [&social] { social.OpenYoutube(); });
  editor.SocialsTransforms = {panels.cYou, &instagram, &youtube};
  editor.You_canvas = panels.cYou;
  editor.Profile_canvas = panels.cProfile;
  // The editor belongs to its window's object; the caller gets a reference and does not own it.
  return editor;
}

}  // namespace plk::sceneui
