// What a channel costs to load and to keep: the video file decoded into records, and a whole game start
// from it, each beside floors measured in the same run (reading the file's bytes; the bytes themselves).
// Memory is the heap in use (mallinfo2) and the peak resident set (VmHWM, reset before each run).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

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
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Descriptions as SaveBench writes them ("clip number 12345"): most pass the string's inline buffer, as
// a typed description does.
struct Channel {
  fs::path dir;
  std::vector<std::uint8_t> bytes;
  std::size_t count = 0;
  explicit Channel(std::size_t n) : count(n) {
    dir = fs::temp_directory_path() / ("plk-load-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<Video> videos;
    videos.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
      videos.emplace_back(static_cast<std::int32_t>(i % 12), i * 0.5f, i * 0.25f, i * 0.125f, i * 10.f,
                          "clip number " + std::to_string(i), i % 3 == 0, i * 2.f);
    std::vector<Video*> pointers;
    for (Video& v : videos) pointers.push_back(&v);
    bytes = videofile::EncodeVideos(pointers);
    std::string error;
    files::WriteAtomic(Path(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error);
  }
  ~Channel() { fs::remove_all(dir); }
  std::string Path() const { return (dir / "data").string(); }
};

std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A line of /proc/self/status in bytes ("VmHWM", "VmRSS").
std::size_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word.starts_with(key)) {
      std::size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  return 0;
}

// Returns freed heap to the system and starts the peak resident set afresh, so the next peak is this run's.
std::size_t StartPeak() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusBytes("VmRSS");
}

// Reading the file's bytes alone, in milliseconds: the floor of a load's time.
double ReadFloorMs(const std::string& path) {
  std::string error;
  const auto t0 = Clock::now();
  auto plain = files::Read(path, error);
  benchmark::DoNotOptimize(plain);
  return Ms(Clock::now() - t0);
}

// The memory that the work after it leaves held on the heap, and its peak resident set, per video.
class MemoryUse {
 public:
  MemoryUse() : _rss(StartPeak()), _heap(HeapInUse()) {}
  double KeptPer(double n) const { return static_cast<double>(HeapInUse() - _heap) / n; }
  double PeakPer(double n) const { return static_cast<double>(StatusBytes("VmHWM") - _rss) / n; }

 private:
  std::size_t _rss;
  std::size_t _heap;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Min(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The runs' time against the read floor and memory against the file's bytes per video, as ratios
// (median and min) beside the bytes themselves.
struct Runs {
  std::vector<double> timeRatios, kept, peaks;

  void Count(benchmark::State& state, double floorPerVideo) const {
    std::vector<double> keptRatios, peakRatios;
    for (double k : kept) keptRatios.push_back(k / floorPerVideo);
    for (double p : peaks) peakRatios.push_back(p / floorPerVideo);
    state.counters["time_x"] = Median(timeRatios);
    state.counters["time_x_min"] = Min(timeRatios);
    state.counters["kept_B_per_video"] = Median(kept);
    state.counters["kept_x"] = Median(keptRatios);
    state.counters["kept_x_min"] = Min(keptRatios);
    state.counters["peak_B_per_video"] = Median(peaks);
    state.counters["peak_x"] = Median(peakRatios);
    state.counters["peak_x_min"] = Min(peakRatios);
  }
};

// Loading: the file read and decoded into records, against reading the same file alone. Keeping: the
// heap the decoded records hold, and the peak resident set of the load, per video, against the file's
// own bytes per video.
void BM_LoadChannelAgainstFloor(benchmark::State& state) {
  const Channel channel(static_cast<std::size_t>(state.range(0)));
  const double n = static_cast<double>(channel.count);
  std::vector<double> loads, floors;
  Runs runs;
  for (auto _ : state) {
    const double floor = ReadFloorMs(channel.Path());
    const MemoryUse memory;
    const auto t0 = Clock::now();
    std::string error;
    auto text = files::Read(channel.Path(), error);
    std::optional<videofile::VideoList> list;
    if (text)
      list = videofile::DecodeVideoList(
          std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), error);
    text.reset();
    const double load = Ms(Clock::now() - t0);
    if (!list || list->videos.size() != channel.count) state.SkipWithError("load failed");
    runs.kept.push_back(memory.KeptPer(n));
    runs.peaks.push_back(memory.PeakPer(n));
    benchmark::DoNotOptimize(list);
    list.reset();
    floors.push_back(floor);
    loads.push_back(load);
    runs.timeRatios.push_back(load / floor);
  }
  const double floorPerVideo = static_cast<double>(channel.bytes.size()) / n;
  state.counters["load_ms"] = Median(loads);
  state.counters["read_ms"] = Median(floors);
  state.counters["file_B_per_video"] = floorPerVideo;
  runs.Count(state, floorPerVideo);
}
BENCHMARK(BM_LoadChannelAgainstFloor)->Arg(1000)->Arg(100000)->Iterations(9)->Unit(benchmark::kMillisecond);

// A whole start from a saved channel (the scene built, its first frame run), what the running game then
// holds and its peak, per video, beside the same floors: reading the file, the file's bytes.
void BM_StartGameAgainstFloor(benchmark::State& state) {
  const Channel channel(static_cast<std::size_t>(state.range(0)));
  const double n = static_cast<double>(channel.count);
  const double floorPerVideo = static_cast<double>(channel.bytes.size()) / n;
  Log log;
  std::string error;
  Content content = *Content::Load(PLINKORA_CONTENT_DIR, error);
  content.timeApiUrl.clear();
  const std::string prefsPath = (channel.dir / "prefs").string();
  {
    PlayerPrefs prefs(prefsPath);
    prefs.SetInt("videos", static_cast<std::int32_t>(channel.count));
    prefs.SetInt("tookMoney", 1);
    prefs.SetFile("data",
                  std::string(reinterpret_cast<const char*>(channel.bytes.data()), channel.bytes.size()));
    if (!prefs.Flush(&log)) state.SkipWithError("no save to start from");
  }
  std::vector<double> starts;
  Runs runs;
  for (auto _ : state) {
    const double floor = ReadFloorMs(channel.Path());
    const MemoryUse memory;
    const auto t0 = Clock::now();
    PlayerPrefs prefs(prefsPath);
    SaveScript::PrepareStore(prefs);
    if (!prefs.Load(log, error)) state.SkipWithError("the save did not load");
    SceneSettings settings;
    settings.content = &content;
    settings.dataDirectory = channel.dir.string();
    auto scene = MakeGameScene(settings, log, prefs);
    scene->Step(1.0 / 60);
    const double start = Ms(Clock::now() - t0);
    const SaveScript* save = scene->FindObjectOfType<SaveScript>();
    if (!save || save->videos.size() != channel.count) state.SkipWithError("the channel did not load");
    runs.kept.push_back(memory.KeptPer(n));
    runs.peaks.push_back(memory.PeakPer(n));
    starts.push_back(start);
    runs.timeRatios.push_back(start / floor);
    // Torn down without quitting: a quit would save, and every run starts from the same file.
    scene.reset();
  }
  state.counters["start_ms"] = Median(starts);
  state.counters["kept_MB"] = Median(runs.kept) * n / 1e6;
  runs.Count(state, floorPerVideo);
}
BENCHMARK(BM_StartGameAgainstFloor)->Arg(1000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
