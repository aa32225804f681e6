// How fast video players deliver frames when the game runs flat out: one clip, and three at once (the
// panel in view and its neighbours). "x realtime" above 1 means the clips keep up with a 30 Hz game.
// The tiny test clip runs as the floor of the same run; PLINKORA_BENCH_CLIP names one more clip to compare
// (another size of a game clip, say).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/media/VideoPlayer.h"

namespace {

using namespace plk;
namespace fs = std::filesystem;

constexpr double kStep = 1.0 / 30;

const fs::path kRoot = fs::path(__FILE__).parent_path().parent_path();

// The first of the game's clips, or the test clip in a checkout without them.
std::string BenchClip() {
  const fs::path& root = kRoot;
  std::vector<fs::path> clips;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root / "assets" / "clips", error))
    if (entry.path().extension() == ".mp4") clips.push_back(entry.path());
  std::sort(clips.begin(), clips.end());
  return (clips.empty() ? root / "tests" / "data" / "tiny.mp4" : clips.front()).string();
}

void BM_VideoPlayers(benchmark::State& state, const std::string& clip) {
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs, 1);
  scene.Begin();
  std::vector<VideoPlayer*> players;
  for (int i = 0; i < state.range(0); ++i) {
    auto& player = scene.CreateObject("Clip " + std::to_string(i)).AddComponent<VideoPlayer>();
    player.url = clip;
    players.push_back(&player);
  }
  scene.Step(kStep);
  for (VideoPlayer* player : players)
    if (!player->WaitForFirstFrame(10)) return state.SkipWithError(("cannot play " + clip).c_str());
  scene.Step(kStep);

  std::uint64_t first = 0;
  for (VideoPlayer* player : players) first += player->targetTexture->version;
  for (auto _ : state) scene.Step(kStep);
  std::uint64_t delivered = 0;
  for (VideoPlayer* player : players) delivered += player->targetTexture->version;
  delivered -= first;

  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["x realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kStep, benchmark::Counter::kIsRate);
  const VideoPlayer& shown = *players.front();
  state.SetLabel(fs::path(clip).filename().string() + " " + std::to_string(shown.targetTexture->width) + "x" +
                 std::to_string(shown.targetTexture->height));
}
// The decoding runs on the players' own threads, so wall time is what counts.
BENCHMARK_CAPTURE(BM_VideoPlayers, game, BenchClip())
    ->Arg(1)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VideoPlayers, floor, (kRoot / "tests" / "data" / "tiny.mp4").string())
    ->Arg(1)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The extra clip, when one is named.
[[maybe_unused]] const bool kOther = [] {
  const char* other = std::getenv("PLINKORA_BENCH_CLIP");
  if (!other || !*other) return false;
  benchmark::RegisterBenchmark("BM_VideoPlayers/other", BM_VideoPlayers, std::string(other))
      ->Arg(1)
      ->Arg(3)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
