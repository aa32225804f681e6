// Per-frame cost of the game scene, headless, with a growing number of video panels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "platform/DrawList.h"
#include "platform/FileSystem.h"
#include "platform/Scene.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"

namespace {

using namespace plk;
namespace fs = std::filesystem;

// A saved channel of `videos` published videos, loaded by a fresh scene as at start-up.
struct World {
  Log log;
  Content content;
  fs::path dir;
  std::unique_ptr<PlayerPrefs> prefs;
  std::unique_ptr<Scene> scene;

  explicit World(int videos) {
    std::string error;
    content = *Content::Load(PLINKORA_CONTENT_DIR, error);
    content.timeApiUrl.clear();  // measure frames, not the network
    dir = fs::temp_directory_path() / ("plk-scene-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<Video> records;
    for (int i = 0; i < videos; ++i)
      records.emplace_back(i % static_cast<int>(content.categories.size()), 1, 1, 1, 10,
                           "clip " + std::to_string(i), false, 5);
    std::vector<Video*> pointers;
    for (Video& v : records) pointers.push_back(&v);
    auto bytes = videofile::EncodeVideos(pointers);
    files::WriteAtomic((dir / "data").string(), std::string(bytes.begin(), bytes.end()), error);
    prefs = std::make_unique<PlayerPrefs>((dir / "prefs").string());
    prefs->SetInt("videos", videos);
    prefs->SetInt("tookMoney", 1);
    // Past the privacy window and the first-run guide.
    prefs->SetInt("PrivacyPolicy", 1);
    prefs->SetInt("didTutorial", 1);
    prefs->SetFloat("clickPowerPerSec", 3);
    SceneSettings settings;
    settings.content = &content;
    settings.dataDirectory = dir.string();
    scene = MakeGameScene(settings, log, *prefs);
    for (int i = 0; i < 3; ++i) scene->Step(1.0 / 60);
  }
  ~World() {
    scene.reset();
    fs::remove_all(dir);
  }
};

// Resident memory of this process in bytes.
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
  return 0;
}

void BM_SceneFrame(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) world.scene->Step(1.0 / 60);
  state.SetLabel(std::to_string(state.range(0)) + " videos");
  state.counters["resident_MB"] = ResidentBytes() / 1e6;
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

// One refresh of every upgrade row (buttons, price labels, the dot): what a change of money costs.
void BM_CheckAffordUpgrades(benchmark::State& state) {
  World world(1);
  SaveScript& save = *world.scene->FindObjectOfType<SaveScript>();
  for (auto _ : state) save.CheckAffordUpgrades();
  state.SetLabel(std::to_string(save.upgrades.size()) + " rows");
}
BENCHMARK(BM_CheckAffordUpgrades)->Unit(benchmark::kMicrosecond);

}  // namespace
