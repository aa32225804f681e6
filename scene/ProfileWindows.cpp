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
constexpr Vec2 kSheet{1000, 1440};
constexpr Vec2 kRow{900, 150};
constexpr float kFirstRowY = 400;
constexpr float kRowStep = 175;
constexpr int kAvatarColumns = 6;
constexpr float kAvatarCell = 140;
constexpr float kAvatarGap = 16;
constexpr float kSocialSize = 110;
constexpr int kAvatars = 24;

// The overview's row for one field: its title and what it holds, the whole row takes the tap.
void FieldRow(Ui& ui, GameObject& sheet, const char* name, float y, Text*& title, Text** desc,
              std::function<void()> onClick) {
  GameObject& row = ui.Node(sheet, name, {0, y}, kRow);
  ui.Fill(row, ui.C("panel"), 28);
  ui.Press(row, std::move(onClick));
  title = &ui.Label(row, "Title", {-kRow.x / 2 + 40, desc ? 24.f : 0.f}, {800, 56}, 38, true, ui.C("white"),
                    Text::Align::Start);
  if (!desc) return;
  *desc = &ui.Label(row, "Desc", {-kRow.x / 2 + 40, -32}, {800, 44}, 28, false, ui.C("muted"),
                    Text::Align::Start);
  (*desc)->shrinkToFit = true;
}

// A copy of this is one avatar of the grid: the picture inside a ring that shows the choice.
Prefab AvatarButtonPrefab(Scene& scene, const Content& content) {
  return [&scene, &content](GameObject& parent) -> GameObject& {
    Ui ui(scene, content);
    GameObject& button = ui.Node(parent, "AvatarChoice", {0, 0}, {kAvatarCell, kAvatarCell});
    PickAvatar& pick = button.AddComponent<PickAvatar>();
    pick.c = {ui.C("panel"), ui.C("coral")};
    pick.frame = &ui.Fill(button, pick.c[0], kAvatarCell / 2);
    pick.avatar = &ui.Icon(button, "Picture", "", {0, 0}, kAvatarCell - 24, ui.C("white"));
    ui.Press(button, [&pick] { pick.Pick(); });
    return button;
  };
}

ToChange Field(const Content& content, const char* title, int limit, const char* hint) {
  return {content.TextPair(title), limit, content.TextPair(hint)};
}
}  // namespace

ProfileEditor& BuildProfileWindows(Ui& ui, GameObject& canvasRoot, PanelHandler& panels) {
  const Content& content = ui.content();
  GameObject& page = panels.YouCanvas->Object();
  YouHandler& you = *page.GetComponent<YouHandler>();

  // The field editor, which carries the editor itself.
  ShellWindow editorWindow =
      BuildShellWindow(ui, canvasRoot, "FieldEditor", kSheet, -60, kWindowLayer + 1, "isOpen");
  editorWindow.window->SetTag(tags::kProfileEditor);
  ProfileEditor& editor = editorWindow.window->AddComponent<ProfileEditor>();
  GameObject& sheet = *editorWindow.sheet;
  editor.EditProfile = {
      Field(content, "profile_name_title", static_cast<int>(SaveScript::kNameLimit), "profile_name_hint"),
      Field(content, "profile_bio_title", static_cast<int>(SaveScript::kBioLimit), "profile_bio_hint"),
      Field(content, "profile_instagram_title", static_cast<int>(SaveScript::kHandleLimit),
            "profile_instagram_hint"),
      Field(content, "profile_youtube_title", static_cast<int>(SaveScript::kHandleLimit),
            "profile_youtube_hint"),
      Field(content, "profile_photo", 0, "profile_photo_hint")};
  editor.Title = &ui.Label(sheet, "Title", {0, kSheet.y / 2 - 90}, {860, 80}, 54, true, ui.C("white"));

  editor.Inputfield_title =
      &ui.Label(sheet, "FieldCaption", {-450, 470}, {900, 60}, 34, true, ui.C("white"), Text::Align::Start);
  GameObject& caption = editor.Inputfield_title->Object();
  GameObject& field = ui.Node(sheet, "Input", {0, 290}, {900, 260});
  ui.Fill(field, ui.C("panel"), 24).raycastTarget = true;
  ui.Fill(ui.Node(field, "Outline", {0, 0}, {900, 260}), ui.C("muted").WithAlpha(0.6f), 24).outlineWidth = 3;
  InputField& input = field.AddComponent<InputField>();
  for (Text** label : {&input.textComponent, &input.placeholder}) {
    *label =
        &ui.Label(field, label == &input.textComponent ? "Text" : "Placeholder", {-420, 0}, {840, 230}, 34,
                  false, ui.C(label == &input.textComponent ? "white" : "muted"), Text::Align::Start);
    (*label)->wrap = true;
    (*label)->maxLines = 5;
    (*label)->vertical = Text::Align::Start;
  }
  editor.inputfield = &input;
  editor.Inputfield_text = input.placeholder;
  editor.Chars_text =
      &ui.Label(sheet, "Counter", {450, 120}, {300, 50}, 30, false, ui.C("muted"), Text::Align::End);
  GameObject& counter = editor.Chars_text->Object();
  editor.Scene = {&caption, &field, &counter};

  // The avatar grid.
  GameObject& photos = ui.Node(sheet, "Avatars", {0, 480}, {920, 640}, kTop);
  GridLayout& grid = photos.AddComponent<GridLayout>();
  grid.cellSize = {kAvatarCell, kAvatarCell};
  grid.spacing = {kAvatarGap, kAvatarGap};
  grid.columns = kAvatarColumns;
  editor.PhotoScene = &photos;
  editor.Content = &photos;
  editor.prefab = AvatarButtonPrefab(ui.scene(), content);
  for (int i = 1; i <= kAvatars; ++i)
    editor.s.push_back(std::string("avatar_") + (i < 10 ? "0" : "") + std::to_string(i));
  photos.SetActive(false);

  Pill(ui, sheet, "Cancel", {-230, -kSheet.y / 2 + 110}, {400, 120}, false, editor.cancel_text,
       [&editor] { editor.Cancel(); });
  editor.save_b = &Pill(ui, sheet, "Save", {230, -kSheet.y / 2 + 110}, {400, 120}, true, editor.save_text,
                        [&editor] { editor.Save(); });
  editor.cancel_s = content.TextPair("profile_cancel");
  editor.save_s = content.TextPair("profile_save");
  // Return saves and Escape cancels while the field is edited.
  input.onSubmit = [&editor] { editor.Save(); };
  input.onCancel = [&editor] { editor.Cancel(); };

  // The overview of the fields.
  ShellWindow overview =
      BuildShellWindow(ui, canvasRoot, "EditProfileWindow", kSheet, -60, kWindowLayer, "isOpen");
  editor.EditProfile_a = overview.animator;
  GameObject& list = *overview.sheet;
  you.EditProfile_title =
      &ui.Label(list, "Title", {0, kSheet.y / 2 - 90}, {800, 80}, 54, true, ui.C("white"));
  GameObject& close = ui.Node(list, "Close", {kSheet.x / 2 - 80, kSheet.y / 2 - 90}, {100, 100});
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close", {0, 0}, 56, ui.C("white"));
  ui.Press(close, [&editor] { editor.EditOut(); });
  FieldRow(ui, list, "Photo", kFirstRowY, you.Changephoto_title, nullptr, [&editor] { editor.Edit(4); });
  FieldRow(ui, list, "Name", kFirstRowY - kRowStep, you.Username_title, &you.Username_desc,
           [&editor] { editor.Edit(0); });
  FieldRow(ui, list, "Bio", kFirstRowY - 2 * kRowStep, you.Bio_title, &you.Bio_desc,
           [&editor] { editor.Edit(1); });
  FieldRow(ui, list, "Instagram", kFirstRowY - 3 * kRowStep, you.Instagram_title, &you.Instagram_desc,
           [&editor] { editor.Edit(2); });
  FieldRow(ui, list, "YouTube", kFirstRowY - 4 * kRowStep, you.Youtube_title, &you.Youtube_desc,
           [&editor] { editor.Edit(3); });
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
  Pill(ui, list, "Done", {0, -kSheet.y / 2 + 110}, {520, 120}, true, done, [&editor] { editor.EditOut(); });
  done->text = ui.Say("profile_done");

  // On the profile page: the edit button opens the overview; the social buttons beside it.
  ui.Press(*panels.cYou, [&editor] { editor.EditIn(); });
  Social& social = page.AddComponent<Social>();
  social.instagramOrigin = content.instagramUrl;
  social.youtubeOrigin = content.youtubeUrl;
  float y = panels.cYou->transform.localPosition.y;
  GameObject& instagram = ui.Node(page, "Instagram", {0, y}, {kSocialSize, kSocialSize});
  ui.Fill(instagram, ui.C("panel"), kSocialSize / 2);
  ui.Icon(instagram, "Icon", "camera", {0, 0}, 60, ui.C("white"));
  ui.Press(instagram, [&social] { social.OpenInstagram(); });
  GameObject& youtube = ui.Node(page, "YouTube", {0, y}, {kSocialSize, kSocialSize});
  ui.Fill(youtube, ui.C("panel"), kSocialSize / 2);
  ui.Icon(youtube, "Icon", "play", {0, 0}, 60, ui.C("white"));
  ui.Press(youtube, [&social] { social.OpenYoutube(); });
  editor.SocialsTransforms = {panels.cYou, &instagram, &youtube};
  editor.You_canvas = panels.cYou;
  editor.Profile_canvas = panels.cProfile;
  return editor;
}

}  // namespace plk::sceneui
