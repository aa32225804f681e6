#pragma once

#include "scene/SceneUi.h"

namespace plk {
class PanelHandler;
class SaveScript;
}  // namespace plk

// The pages and windows of the game scene that have a file of their own.
namespace plk::sceneui {

// The upgrade rows of the upgrades page, under `panels.UpgradesContent`, listed in `save.upgrades`.
void BuildUpgradesPage(Ui& ui, PanelHandler& panels, SaveScript& save);
// The sponsorship deals list of the inbox page with its countdown (tag "Deals"); its dot is the one
// `panels` lowers when the inbox opens.
void BuildDealsPage(Ui& ui, GameObject& inboxPage, PanelHandler& panels);
// The flying bonus spawner and its window (tag "bonus_UI").
void BuildBonus(Ui& ui, GameObject& canvasRoot);
// The offline earnings component and its window.
void BuildOfflineEarnings(Ui& ui, GameObject& canvasRoot);
// The notice that progress could not be saved, shown and hidden by `save`.
void BuildSaveNotice(Ui& ui, GameObject& canvasRoot, SaveScript& save);

}  // namespace plk::sceneui
