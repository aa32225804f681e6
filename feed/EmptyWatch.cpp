/*
 * Polls the video list each frame and calls SetActive only when an object's state differs.
 */
#include "feed/EmptyWatch.h"

#include "game/SaveScript.h"

namespace plk {

void EmptyWatch::Update() {
  if (!save) return;
  bool none = save->videos.empty();
  for (GameObject* shown : {card, pointer})
    if (shown && shown->ActiveSelf() != none) shown->SetActive(none);
}

}  // namespace plk
