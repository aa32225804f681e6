// Per-frame cost of the game scene, headless, with a growing number of video panels.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "platform/DrawList.h"
#include "platform/Scene.h"
#include "scene/Content.h"
#include "scene/GameScene.h"

namespace {

using namespace plk;

struct World {
  Log log;
  PlayerPrefs prefs;
  Content content;
  std::unique_ptr<Scene> scene;

  explicit World(int panels) {
    std::string error;
    content = *Content::Load(PLINKORA_CONTENT_DIR, error);
    scene = std::make_unique<Scene>(log, prefs, 1);
    BuildGameScene(*scene, content);
    scene->Begin();
    scene->Step(1.0 / 60);
    auto& save = *scene->FindWithTag("GameManager")->GetComponent<SaveScript>();
    save.clickPowerPerSec = 3;
    GameObject* feed = scene->Root().Find("Canvas/Feed");
    for (int i = 1; i < panels; ++i) {
      Video& video = save.AddVideo(Video(0, 1, 1, 1, 10, "clip " + std::to_string(i), false, 5));
      GameObject& panel = scene->Instantiate(VideoPanelPrefab(*scene, content), feed, {0, -1920.f * i, 0});
      auto* object = panel.GetComponent<VideoObject>();
      object->VideoNum = i;
      object->v = &video;
    }
    scene->Step(1.0 / 60);
  }
};

void BM_SceneFrame(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.scene->Step(1.0 / 60);
  state.SetLabel(std::to_string(state.range(0)) + " panels");
}
BENCHMARK(BM_SceneFrame)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What the window adds on top of the update: laying out and collecting what to draw.
void BM_DrawList(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BuildDrawList(*world.scene));
}
BENCHMARK(BM_DrawList)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TapVideo(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  auto* panel = world.scene->FindObjectOfType<VideoObject>();
  for (auto _ : state) panel->Click();
}
BENCHMARK(BM_TapVideo)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
