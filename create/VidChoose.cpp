/*
 * Sets up a category tile from the VideoHandler entry its type indexes, then handles selection and
 * locking. The chosen type lives in the VideoHandler, shared by the tiles: Select writes it,
 * recolours this tile and deselects those of other types. VideoHandler fills type and
 * requiredLevel right after creating a tile, and Start depends on both.
 */
#include "create/VidChoose.h"

#include "create/VideoHandler.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/core/Button.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void VidChoose::Start() {
  videoHandler = GetScene().ComponentWithTag<VideoHandler>(tags::kVids);
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  if (videoHandler && type >= 0 && type < static_cast<std::int32_t>(videoHandler->vids.size())) {
    const VideoToChoose& category = videoHandler->vids[static_cast<std::size_t>(type)];
    if (Image) Image->sprite = category.frame;
    if (name_text) name_text->text = Localize(category.name, GetScene().prefs);
  }
  if (videoHandler && videoHandler->choosed_type == type) Select();
  Check();
}

void VidChoose::SetRequiredLevel() {
  if (requiredLevel_text)
    requiredLevel_text->text = Localize(requiredLevel_lan, GetScene().prefs) + std::to_string(requiredLevel);
}

void VidChoose::Check() {
  // Without a thumbnail the lock state is left as it is, so Start sets the sprite before it calls
  // Check.
  if (!videoHandler || !GameManager || !Image || Image->sprite.empty()) return;
  // Reaching the level is enough: level 5 opens a tile that requires 5.
  bool locked = GameManager->level < requiredLevel;
  if (requiredLevel_text) requiredLevel_text->Object().SetActive(locked);
  if (locker) locker->SetActive(locked);
  if (button) button->interactable = !locked;
}

void VidChoose::Select() {
  if (videoHandler) videoHandler->choosed_type = type;
  if (background) background->color = c[1];
  for (VidChoose* other : GetScene().FindObjectsOfType<VidChoose>())
    if (other->type != type) other->Deselect();
  if (videoHandler && videoHandler->onCategoryChosen) videoHandler->onCategoryChosen();
}

void VidChoose::Deselect() {
  if (background) background->color = c[0];
}

}  // namespace plk
