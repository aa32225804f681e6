/*
 * Compares the wanted visibility with ActiveSelf on each Update, so SetActive is called only when
 * the state changes.
 */
#include "feed/EmptyWatch.h"

#include "game/SaveScript.h"

namespace plk {

void EmptyWatch::Update() {
  if (!save) return;
  bool none = save->videos.empty();
  if (card && card->ActiveSelf() != none) card->SetActive(none);
  bool point = none && !(pointerHidden && pointerHidden());
  if (pointer && pointer->ActiveSelf() != point) pointer->SetActive(point);
}

}  // namespace plk
