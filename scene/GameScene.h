#pragma once

#include "platform/core/Scene.h"

namespace plk {

struct Content;

// Builds the game's one scene from its content: every object, tag, template and setting, wired the way
// the components expect to find each other. The window backend and headless runs share it.
void BuildGameScene(Scene& scene, const Content& content);
// The template of one video panel (tag "VideoPrefab"); `content` must outlive the scene.
Prefab VideoPanelPrefab(Scene& scene, const Content& content);
// The template of what a panel near the view shows itself in (its clip, buttons and labels).
Prefab PanelViewPrefab(Scene& scene, const Content& content);

}  // namespace plk
