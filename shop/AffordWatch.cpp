/*
 * Remembers money and level before asking for the refresh, so a frame without a change returns at
 * once.
 */
#include "shop/AffordWatch.h"

#include "game/SaveScript.h"

namespace plk {

void AffordWatch::Update() {
  if (!save || (_primed && save->money == _money && save->level == _level)) return;
  if (!_primed && dot) dot->SetActive(false);
  _primed = true;
  _money = save->money;
  _level = save->level;
  save->CheckAffordUpgrades();
}

}  // namespace plk
