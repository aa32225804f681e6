// Saving and loading the video file at growing sizes, beside one plain write of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <thread>

#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/PlayerPrefs.h"
#include "scene/Content.h"
#include "scene/SceneFactory.h"

namespace {

using namespace plk;
namespace fs = std::filesystem;

struct Fixture {
  std::vector<Video> videos;
  std::vector<Video*> pointers;
  fs::path dir;
  explicit Fixture(int count) {
    dir = fs::temp_directory_path() / ("plk-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    videos.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      videos.emplace_back(i % 12, i * 0.5f, i * 0.25f, i * 0.125f, i * 10.f,
                          "clip number " + std::to_string(i), i % 3 == 0, i * 2.f);
    for (Video& v : videos) pointers.push_back(&v);
  }
  ~Fixture() { fs::remove_all(dir); }
  std::string Path() const { return (dir / "data").string(); }
};

std::string_view View(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// A whole save as the game makes it: the preferences and both files, encoded and committed as one
// generation (each changed file written and synced, then the manifest).
void BM_SaveGame(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  PlayerPrefs prefs((f.dir / "prefs").string());
  for (int i = 0; i < 20; ++i) prefs.SetFloat("key" + std::to_string(i), static_cast<float>(i));
  std::vector<std::optional<std::string>> paths{std::string("/clips/one.mp4")};
  float money = 0;
  for (auto _ : state) {
    // Money and views move between two saves, as in play.
    prefs.SetFloat("money", money += 1);
    f.videos[0].Views = money;
    auto encoded = videofile::EncodeVideos(f.pointers);
    auto clips = videofile::EncodePaths(paths);
    prefs.SetFile("data", std::string(View(encoded)));
    prefs.SetFile("recordedVideos", std::string(View(clips)));
    if (!prefs.Flush()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveGame)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The figure the save work is held to: one whole save and one whole load of a channel, against the floor
// of the same run, one write+fsync of the video file's bytes plus one read of them. Each iteration times
// all three back to back, so a noisy moment of the machine weighs on the floor as on the save; the
// counters give each part's median in milliseconds and the ratio's median and minimum.
void BM_SaveAndLoadAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  Fixture f(static_cast<int>(state.range(0)));
  const std::string prefsPath = (f.dir / "prefs").string();
  PlayerPrefs prefs(prefsPath);
  for (int i = 0; i < 20; ++i) prefs.SetFloat("key" + std::to_string(i), static_cast<float>(i));
  std::vector<std::optional<std::string>> paths{std::string("/clips/one.mp4")};
  const std::string plain = (f.dir / "plain").string();
  std::vector<double> saves, loads, floors, ratios;
  float money = 0;
  for (auto _ : state) {
    // Save: what SaveScript does, from the records to the committed generation.
    const auto t0 = Clock::now();
    prefs.SetFloat("money", money += 1);
    f.videos[0].Views = money;
    auto encoded = videofile::EncodeVideos(f.pointers);
    auto clips = videofile::EncodePaths(paths);
    prefs.SetFile("data", std::string(View(encoded)));
    prefs.SetFile("recordedVideos", std::string(View(clips)));
    if (!prefs.Flush()) state.SkipWithError("save failed");
    // Load: what a start does, from the directory to the records.
    const auto t1 = Clock::now();
    Log log;
    PlayerPrefs fresh(prefsPath);
    std::string error;
    if (!fresh.Load(log, error)) state.SkipWithError("load failed");
    const std::string* bytes = fresh.File("data");
    std::optional<videofile::VideoList> loaded;
    if (bytes)
      loaded = videofile::DecodeVideoList(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error);
    if (!loaded || loaded->videos.size() != f.videos.size()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded);
    // The floor: one write+fsync of the same bytes, and one read of them.
    const auto t2 = Clock::now();
    int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, encoded.data(), encoded.size()) != static_cast<ssize_t>(encoded.size()) ||
        ::fsync(fd) != 0)
      state.SkipWithError("plain write failed");
    ::close(fd);
    std::string back(encoded.size(), '\0');
    fd = ::open(plain.c_str(), O_RDONLY);
    if (::read(fd, back.data(), back.size()) != static_cast<ssize_t>(back.size()))
      state.SkipWithError("plain read failed");
    ::close(fd);
    benchmark::DoNotOptimize(back);
    const auto t3 = Clock::now();
    saves.push_back(ms(t1 - t0));
    loads.push_back(ms(t2 - t1));
    floors.push_back(ms(t3 - t2));
    ratios.push_back(ms(t2 - t0) / ms(t3 - t2));
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  state.counters["save_ms"] = median(saves);
  state.counters["load_ms"] = median(loads);
  state.counters["floor_ms"] = median(floors);
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
}
// The part of an auto-save the main thread pays in the window (real time): the state taken and the write
// handed to the worker. The write itself is waited for outside the timing.
void BM_AutoSaveOnTheMainThread(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  Log log;
  std::string error;
  Content content = *Content::Load(PLINKORA_CONTENT_DIR, error);
  content.timeApiUrl.clear();
  auto bytes = videofile::EncodeVideos(f.pointers);
  PlayerPrefs prefs((f.dir / "prefs").string());
  prefs.SetInt("videos", static_cast<std::int32_t>(f.videos.size()));
  prefs.SetInt("tookMoney", 1);
  prefs.SetFile("data", std::string(View(bytes)));
  if (!prefs.Flush(&log)) state.SkipWithError("no save to start from");
  SceneSettings settings;
  settings.content = &content;
  settings.dataDirectory = f.dir.string();
  settings.realTime = true;
  auto scene = MakeGameScene(settings, log, prefs);
  scene->Step(1.0 / 60);
  SaveScript& save = *scene->FindObjectOfType<SaveScript>();
  if (save.videos.size() != f.videos.size()) state.SkipWithError("the channel did not load");
  for (auto _ : state) {
    save.money += 1;
    save.AutoSave();
    state.PauseTiming();
    while (save.Saving()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      scene->Step(1.0 / 60);
    }
    state.ResumeTiming();
  }
  scene->Quit();
}
BENCHMARK(BM_AutoSaveOnTheMainThread)->Arg(1000)->Arg(10000)->Iterations(15)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SaveAndLoadAgainstFloor)->Arg(100000)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_LoadVideos(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)));
  std::string error;
  auto encoded = videofile::EncodeVideos(f.pointers);
  files::WriteAtomic(f.Path(), View(encoded), error);
  for (auto _ : state) {
    auto text = files::Read(f.Path(), error);
    auto loaded = videofile::DecodeVideos(std::vector<std::uint8_t>(text->begin(), text->end()), error);
    if (!loaded || loaded->size() != f.videos.size()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded);
  }
  state.counters["file_bytes"] = static_cast<double>(encoded.size());
}
BENCHMARK(BM_LoadVideos)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The physical floor: one write of the same number of bytes, synced (what durability costs at least),
// and not synced (what the page cache costs).
void BM_PlainWrite(benchmark::State& state, bool sync) {
  Fixture f(static_cast<int>(state.range(0)));
  auto encoded = videofile::EncodeVideos(f.pointers);
  std::string path = f.Path() + ".plain";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, encoded.data(), encoded.size()) != static_cast<ssize_t>(encoded.size()))
      state.SkipWithError("short write");
    if (sync) ::fsync(fd);
    ::close(fd);
  }
  state.counters["file_bytes"] = static_cast<double>(encoded.size());
}
BENCHMARK_CAPTURE(BM_PlainWrite, synced, true)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainWrite, unsynced, false)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
