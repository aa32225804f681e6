/*
 * Makes a tapped avatar the player's: Pick stores its number in the save object, shows it in the
 * profile editor if there is one, and recolours all the avatar buttons.
 */
#include "ui/PickAvatar.h"

#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "ui/ProfileEditor.h"

namespace plk {

void PickAvatar::Start() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  if (!Avatar_image) Avatar_image = GetScene().ComponentWithTag<Image>(tags::kAvatar);
}

void PickAvatar::Pick() {
  Scene& scene = GetScene();
  // Looked up again in case Start has not run or found nothing.
  if (!GameManager) GameManager = scene.ComponentWithTag<SaveScript>(tags::kGameManager);
  if (!GameManager) return;
  GameManager->PlayerAvatar = avatar_num;
  if (auto* editor = scene.ComponentWithTag<ProfileEditor>(tags::kProfileEditor))
    editor->ShowAvatar(avatar_num);
  // Every button is repainted, so the former choice loses its mark; the new number must be stored
  // before this.
  for (PickAvatar* button : scene.FindObjectsOfType<PickAvatar>()) {
    Image* tinted = button->frame ? button->frame : button->avatar;
    if (tinted) tinted->color = button->avatar_num == GameManager->PlayerAvatar ? c[1] : button->c[0];
  }
}

}  // namespace plk
