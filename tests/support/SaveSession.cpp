/*
 * Starts the game on a directory's saved data and runs one frame, so a test can inspect what was
 * loaded.
 */
#include "tests/support/SaveSession.h"

#include <gtest/gtest.h>

#include "game/SaveScript.h"
#include "scene/Content.h"

namespace plk {

SaveSession::SaveSession(const std::filesystem::path& dir, const Content& content, bool realTime)
    : prefs((dir / "prefs").string()) {
  // Comes before Load, so the game's limits already apply when the store is read.
  SaveScript::PrepareStore(prefs);
  std::string error;
  EXPECT_TRUE(prefs.Load(log, error)) << error;
  settings.content = &content;
  settings.dataDirectory = dir.string();
  settings.realTime = realTime;
  scene = MakeGameScene(settings, log, prefs);
  scene->Step(1.0 / 60);
}

SaveScript& SaveSession::Save() {
  return *scene->FindObjectOfType<SaveScript>();
}

}  // namespace plk
