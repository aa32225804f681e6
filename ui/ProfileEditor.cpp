/*
 * Edits the player's profile fields and copies them from the save data to the profile page. Two
 * animators share the work: EditProfile_a holds the overview and the component's own one the field
 * editor, and Edit and Cancel swap between them. Edit records the field in currentToEdit, which
 * CanSave and Save then read to pick the rule and the target. Save writes into the SaveScript and
 * refreshes the matching labels or buttons, then leaves through Cancel. AfterLoad fills the page
 * from the loaded data and builds the avatar grid.
 */
#include "ui/ProfileEditor.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/base/Utf8.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/Canvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/InputField.h"
#include "platform/core/Text.h"
#include "ui/PanelHandler.h"
#include "ui/PickAvatar.h"
#include "ui/TextsHandler.h"

namespace plk {

namespace {
// The layout table of the social buttons is in half the units of this page.
constexpr float kSocialsScale = 2;
struct SocialsLayout {
  float stays;
  float instagram;
  float youtube;
};
// On this page's scale the three stand at x = -225.4, 137.5 and 350.
constexpr SocialsLayout kBoth{-112.7f * kSocialsScale, 68.75f * kSocialsScale, 175 * kSocialsScale};
constexpr float kOneStays = -55.95f * kSocialsScale;
constexpr float kOneButton = 125.5f * kSocialsScale;

void Enable(Canvas* canvas, bool on) {
  if (canvas) canvas->SetEnabled(on);
}

void PlaceX(GameObject* object, float x) {
  if (object) object->transform.localPosition.x = x;
}

void Show(GameObject* object, bool show) {
  if (object) object->SetActive(show);
}
}  // namespace

void ProfileEditor::Start() {
  // Qualified because the member named Scene hides the type of that name inside this class.
  plk::Scene& scene = GetScene();
  // Looks up just the references that are still null. That keeps what was set beforehand and makes
  // a second call, as from AfterLoad, harmless.
  if (!GameManager) GameManager = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
  if (!Texts) Texts = scene.ComponentWithTag<TextsHandler>(tags::kGameManager);
  if (!p) p = scene.ComponentWithTag<PanelHandler>(tags::kPanelHandler);
  if (!Avatar_image) Avatar_image = scene.ComponentWithTag<Image>(tags::kAvatar);
}

void ProfileEditor::AfterLoad() {
  // Loading runs in the first frame, possibly before this component's own start.
  Start();
  if (GameManager) ShowAvatar(GameManager->PlayerAvatar);
  UpdateSocials();
  UpdateNames();
  UpdateBio();
  // Each call adds a full set of buttons under Content, so AfterLoad is meant for one run per
  // scene.
  SpawnAvatars();
}

void ProfileEditor::ShowAvatar(int n) {
  if (!Avatar_image || s.empty()) return;
  // A number outside the list, such as one saved when there were more pictures, falls back to the
  // first. The empty list has to be ruled out above, since then even index 0 does not exist.
  std::size_t i = n >= 0 && static_cast<std::size_t>(n) < s.size() ? static_cast<std::size_t>(n) : 0;
  Avatar_image->sprite = s[i];
  Avatar_image->preserveAspect = true;
}

void ProfileEditor::EditIn() {
  if (EditProfile_a) EditProfile_a->SetBool("isOpen", true);
}

void ProfileEditor::EditOut() {
  if (EditProfile_a) EditProfile_a->SetBool("isOpen", false);
  if (p) {
    // Edit switched these two canvases off, and Cancel leaves them off because it returns to the
    // overview. Leaving the overview is what brings them back.
    Enable(p->YouCanvas, true);
    Enable(p->GameCanvas, true);
  }
}

void ProfileEditor::Edit(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= EditProfile.size()) return;
  currentToEdit = n;
  const PlayerPrefs& prefs = GetScene().prefs;
  const ToChange& field = EditProfile[static_cast<std::size_t>(n)];
  if (inputfield) {
    // The limit and type first: emptying the input must not be cut by the previous field's rules.
    inputfield->characterLimit = 0;
    inputfield->SetText("");
  }
  if (p) {
    Enable(p->YouCanvas, false);
    Enable(p->GameCanvas, false);
  }
  if (EditProfile_a) EditProfile_a->SetBool("isOpen", false);
  if (auto* own = GetComponent<Animator>()) own->SetBool("isOpen", true);
  if (Title) Title->text = Localize(field.title, prefs);
  if (Inputfield_title) Inputfield_title->text = Localize(field.title, prefs);
  // The photo page has no text to type, so the input parts give way to the grid and the focus is
  // dropped. numOfChar keeps the value of the field edited before.
  if (n == kPhoto) {
    SetScene(false);
    GetScene().Focus(nullptr);
  } else {
    SetScene(true);
    numOfChar = field.numOfChar;
    if (inputfield) {
      inputfield->contentType =
          n == kBio ? InputField::ContentType::Standard : InputField::ContentType::EmailAddress;
      inputfield->characterLimit = numOfChar;
      GetScene().Focus(inputfield);
    }
    if (Inputfield_text) Inputfield_text->text = Localize(field.inputfields_text, prefs);
  }
  if (save_text) save_text->text = Localize(save_s, prefs);
  if (cancel_text) cancel_text->text = Localize(cancel_s, prefs);
}

bool ProfileEditor::CanSave() const {
  // Utf8Length rather than size(), so that a letter stored in several bytes does not count as
  // several towards the minimum.
  std::size_t typed = inputfield ? Utf8Length(inputfield->text) : 0;
  // A handle saved empty clears it (and hides its button); short ones stay refused.
  bool clearsHandle = typed == 0 && (currentToEdit == kInstagram || currentToEdit == kYoutube);
  // With kShortest at 5, an Instagram handle of "" passes and "abc" is refused, while a name or
  // bio of "" is refused too. The photo page passes whatever the input holds.
  return typed >= kShortest || currentToEdit == kPhoto || clearsHandle;
}

void ProfileEditor::Update() {
  std::size_t typed = inputfield ? Utf8Length(inputfield->text) : 0;
  if (Chars_text) Chars_text->text = std::to_string(typed) + "/" + std::to_string(numOfChar);
  // Set anew in each update, so the button follows the typing without a change event from the
  // input.
  if (save_b) save_b->interactable = CanSave();
}

void ProfileEditor::Save() {
  // The keyboard's Return comes here too, so the button's rule holds for it as well.
  if (!CanSave()) return;
  if (GameManager && inputfield) {
    const std::string& typed = inputfield->text;
    switch (currentToEdit) {
      case kName:
        GameManager->PlayerName = typed;
        UpdateNames();
        break;
      case kBio:
        GameManager->PlayerBio = typed;
        UpdateBio();
        break;
      case kInstagram:
        GameManager->PlayerInstagram = typed;
        UpdateSocials();
        break;
      case kYoutube:
        GameManager->PlayerYoutube = typed;
        UpdateSocials();
        break;
      // The photo page ends here with nothing to store: a tap on a grid button has already picked
      // the avatar.
      default:
        break;
    }
  }
  Cancel();
}

void ProfileEditor::Cancel() {
  if (EditProfile_a) EditProfile_a->SetBool("isOpen", true);
  if (auto* own = GetComponent<Animator>()) own->SetBool("isOpen", false);
  // Gives up the focus only when this input holds it, so a focus that has moved elsewhere is left
  // alone.
  if (inputfield && inputfield->IsFocused()) GetScene().Focus(nullptr);
}

bool ProfileEditor::OverviewOpen() const {
  return EditProfile_a && EditProfile_a->GetBool("isOpen");
}

bool ProfileEditor::EditorOpen() const {
  auto* own = GetComponent<Animator>();
  return own && own->GetBool("isOpen");
}

void ProfileEditor::UpdateNames() {
  if (!GameManager || !Texts) return;
  // The first label shows the plain name and the second the same name as a handle with "@". Either
  // may be missing.
  if (Texts->NameTexts.size() >= 1 && Texts->NameTexts[0])
    Texts->NameTexts[0]->text = GameManager->PlayerName;
  if (Texts->NameTexts.size() >= 2 && Texts->NameTexts[1])
    Texts->NameTexts[1]->text = "@" + GameManager->PlayerName;
}

void ProfileEditor::UpdateBio() {
  if (GameManager && Texts && Texts->BioTexts) Texts->BioTexts->text = GameManager->PlayerBio;
}

void ProfileEditor::UpdateSocials() {
  if (!GameManager) return;
  bool instagram = !GameManager->PlayerInstagram.empty();
  bool youtube = !GameManager->PlayerYoutube.empty();
  // Copies of the three pointers, in the array's order: the button that stays, Instagram, YouTube.
  auto [stays, insta, yt] = SocialsTransforms;
  if (instagram && youtube) {
    PlaceX(stays, kBoth.stays);
    PlaceX(insta, kBoth.instagram);
    PlaceX(yt, kBoth.youtube);
  } else if (instagram) {
    // With one handle set, the pair closes up around the middle: the staying button at -111.9 and
    // the other at 251, whichever of the two it is.
    PlaceX(stays, kOneStays);
    PlaceX(insta, kOneButton);
  } else if (youtube) {
    PlaceX(stays, kOneStays);
    PlaceX(yt, kOneButton);
  } else {
    // With no handle the staying button stands alone at 0. The other two need no place because
    // both are hidden below.
    PlaceX(stays, 0);
  }
  Show(insta, instagram);
  Show(yt, youtube);
}

void ProfileEditor::SetScene(bool b) {
  for (GameObject* part : Scene) Show(part, b);
  Show(PhotoScene, !b);
}

void ProfileEditor::SpawnAvatars() {
  if (prefab && Content)
    for (std::size_t i = 0; i < s.size(); ++i) {
      GameObject& button = GetScene().Instantiate(prefab, Content, {});
      // Names count from 1 and avatar numbers from 0, so "Avatar1" picks s[0]. That number has to
      // stay an index into s, because ShowAvatar looks it up there.
      button.name = "Avatar" + std::to_string(i + 1);
      if (auto* pick = button.GetComponent<PickAvatar>()) {
        pick->avatar_num = static_cast<int>(i);
        if (pick->avatar) pick->avatar->sprite = s[i];
      }
    }
  // Runs even when there is no prefab or no Content, so loading ends on the home page with the
  // profile canvases off in either case.
  TurnOff();
  if (p) p->ClickHome();
}

void ProfileEditor::TurnOff() {
  Show(You_canvas, false);
  Show(Profile_canvas, false);
}

}  // namespace plk
