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
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Min(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Loading: the file read and decoded into records, against reading the same file alone. Keeping: the
// heap the decoded records hold, and the peak resident set of the load, per video, against the file's
// own bytes per video.
void BM_LoadChannelAgainstFloor(benchmark::State& state) {
  const Channel channel(static_cast<std::size_t>(state.range(0)));
  const double n = static_cast<double>(channel.count);
  const double fileBytes = static_cast<double>(channel.bytes.size());
  std::vector<double> loads, floors, timeRatios, kept, peaks;
  for (auto _ : state) {
    std::string error;
    const auto t0 = Clock::now();
    auto plain = files::Read(channel.Path(), error);
    benchmark::DoNotOptimize(plain);
    const auto t1 = Clock::now();
    plain.reset();
    const std::size_t rss = StartPeak();
    const std::size_t heap = HeapInUse();
    const auto t2 = Clock::now();
    auto text = files::Read(channel.Path(), error);
    std::optional<videofile::VideoList> list;
    if (text)
      list = videofile::DecodeVideoList(
          std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), error);
    text.reset();
    const auto t3 = Clock::now();
    if (!list || list->videos.size() != channel.count) state.SkipWithError("load failed");
    kept.push_back(static_cast<double>(HeapInUse() - heap) / n);
    peaks.push_back(static_cast<double>(StatusBytes("VmHWM") - rss) / n);
    benchmark::DoNotOptimize(list);
    list.reset();
    floors.push_back(Ms(t1 - t0));
    loads.push_back(Ms(t3 - t2));
    timeRatios.push_back(Ms(t3 - t2) / Ms(t1 - t0));
  }
  const double floorPerVideo = fileBytes / n;
  std::vector<double> keptRatios, peakRatios;
  for (double k : kept) keptRatios.push_back(k / floorPerVideo);
  for (double p : peaks) peakRatios.push_back(p / floorPerVideo);
  state.counters["load_ms"] = Median(loads);
  state.counters["read_ms"] = Median(floors);
  state.counters["time_x"] = Median(timeRatios);
  state.counters["time_x_min"] = Min(timeRatios);
  state.counters["file_B_per_video"] = floorPerVideo;
  state.counters["kept_B_per_video"] = Median(kept);
  state.counters["kept_x"] = Median(keptRatios);
  state.counters["kept_x_min"] = Min(keptRatios);
  state.counters["peak_B_per_video"] = Median(peaks);
  state.counters["peak_x"] = Median(peakRatios);
  state.counters["peak_x_min"] = Min(peakRatios);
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
  std::vector<double> starts, timeRatios, keptRatios, peakRatios, kept, peaks;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto plain = files::Read(channel.Path(), error);
    benchmark::DoNotOptimize(plain);
    const auto t1 = Clock::now();
    plain.reset();
    const std::size_t rss = StartPeak();
    const std::size_t heap = HeapInUse();
    const auto t2 = Clock::now();
    PlayerPrefs prefs(prefsPath);
    if (!prefs.Load(log, error)) state.SkipWithError("the save did not load");
    SceneSettings settings;
    settings.content = &content;
    settings.dataDirectory = channel.dir.string();
    auto scene = MakeGameScene(settings, log, prefs);
    scene->Step(1.0 / 60);
    const auto t3 = Clock::now();
    const SaveScript* save = scene->FindObjectOfType<SaveScript>();
    if (!save || save->videos.size() != channel.count) state.SkipWithError("the channel did not load");
    kept.push_back(static_cast<double>(HeapInUse() - heap) / n);
    peaks.push_back(static_cast<double>(StatusBytes("VmHWM") - rss) / n);
    keptRatios.push_back(kept.back() / floorPerVideo);
    peakRatios.push_back(peaks.back() / floorPerVideo);
    starts.push_back(Ms(t3 - t2));
    timeRatios.push_back(Ms(t3 - t2) / Ms(t1 - t0));
    // Torn down without quitting: a quit would save, and every run starts from the same file.
    scene.reset();
  }
  state.counters["start_ms"] = Median(starts);
  state.counters["kept_MB"] = Median(kept) * n / 1e6;
  state.counters["time_x"] = Median(timeRatios);
  state.counters["time_x_min"] = Min(timeRatios);
  state.counters["kept_B_per_video"] = Median(kept);
  state.counters["kept_x"] = Median(keptRatios);
  state.counters["kept_x_min"] = Min(keptRatios);
  state.counters["peak_B_per_video"] = Median(peaks);
  state.counters["peak_x"] = Median(peakRatios);
  state.counters["peak_x_min"] = Min(peakRatios);
}
BENCHMARK(BM_StartGameAgainstFloor)->Arg(1000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
