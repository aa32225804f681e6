// Per-frame cost of the game scene, headless, with a growing number of video panels.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/InputScript.h"
#include "app/StateDump.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/VideoFile.h"
#include "income/BonusHandler.h"
#include "platform/base/JobPool.h"
#include "platform/core/DrawList.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenCapture.h"
#include "platform/render/OffscreenCapture.h"
#include "platform/render/PngFile.h"
#include "platform/render/SpriteLibrary.h"
#include "scene/Content.h"
#include "scene/LayoutCheck.h"
#include "scene/SceneFactory.h"
#include "services/ShareButton.h"
#include "shop/DealObject.h"
#include "shop/DealsContainer.h"

namespace {

using namespace plk;
namespace fs = std::filesystem;

// A capture as the window's: the picture read back is a copy of one drawn frame of the game (so the
// PNG costs what a real screen costs to encode), and the files are written for real.
class BenchCapture : public ScreenCapture {
 public:
  Texture frame;
  bool SavePng(const std::string& path, std::string& error) override {
    Texture picture;
    return Grab(picture, error) && WritePngFile(picture, path, error);
  }
  bool Grab(Texture& into, std::string& error) override {
    if (frame.rgba.empty()) {
      error = "nothing drawn";
      return false;
    }
    into.width = frame.width;
    into.height = frame.height;
    into.rgba = frame.rgba;
    ++into.version;
    return true;
  }
  bool WritePng(const Texture& picture, const std::string& path, std::string& error) override {
    return WritePngFile(picture, path, error);
  }
};

// A saved channel of `videos` published videos, loaded by a fresh scene as at start-up.
struct World {
  Log log;
  Content content;
  fs::path dir;
  std::unique_ptr<PlayerPrefs> prefs;
  // The run's pool, as the game's, and what the share reads back.
  JobPool jobs;
  BenchCapture capture;
  SceneSettings settings;
  std::unique_ptr<Scene> scene;

  // `realTime` as in the window: shown clips never hold a frame up waiting for their decoder. Without
  // `clips` the panels keep their placeholders (the players' pictures are the panels on screen).
  explicit World(int videos, bool realTime = false, bool clips = true) {
    std::string error;
    content = *Content::Load(PLINKORA_CONTENT_DIR, error);
    content.timeApiUrl.clear();  // measure frames, not the network
    if (!clips)
      for (VideoToChoose& category : content.categories) category.video.clear();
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
    prefs = std::make_unique<PlayerPrefs>((dir / "prefs").string());
    // The video file as a save of this version holds it (a file of the old layout beside the store is
    // taken only from a whole old save).
    prefs->SetFile(SaveScript::kVideoFile, std::string(bytes.begin(), bytes.end()));
    prefs->SetInt("videos", videos);
    prefs->SetInt("tookMoney", 1);
    // Past the privacy window and the first-run guide.
    prefs->SetInt("PrivacyPolicy", 1);
    prefs->SetInt("didTutorial", 1);
    prefs->SetFloat("clickPowerPerSec", 3);
    settings.content = &content;
    settings.dataDirectory = dir.string();
    settings.realTime = realTime;
    settings.services.jobs = &jobs;
    settings.services.capture = &capture;
    scene = MakeGameScene(settings, log, *prefs);
    Begin();
  }
  ~World() {
    scene.reset();
    fs::remove_all(dir);
  }
  // Rebuilds the scene from what it saves, as the game does after a change of language.
  // The next Step is the new scene's first frame.
  void Reload() {
    scene = ReloadGameScene(std::move(scene), settings, log, *prefs);
    ShareHere();
  }
  // The frame the share reads back: the game drawn once, as a player sees it.
  void DrawShareFrame() {
    SpriteLibrary sprites;
    std::string error;
    sprites.LoadFolder(PLINKORA_SPRITE_DIR, error);
    OffscreenCapture offscreen(sprites, [this] { return scene.get(); });
    offscreen.Grab(capture.frame, error);
  }

 private:
  void ShareHere() {
    if (auto* share = scene->FindObjectOfType<ShareButton>()) share->directory = (dir / "cache").string();
  }
  void Begin() {
    ShareHere();
    for (int i = 0; i < 3; ++i) scene->Step(1.0 / 60);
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

// The frame in which a video is published on a channel of `videos`: the feed adds its panel and lays out
// and binds every panel again.
void BM_PublishFrame(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), true, false);
  SaveScript& save = *world.scene->FindObjectOfType<SaveScript>();
  for (auto _ : state) {
    world.scene->Post([&save] { save.CreateVideo(0, 0, 0, 0, 0, "published", 0); });
    world.scene->Step(1.0 / 60);
  }
  state.SetLabel(std::to_string(state.range(0)) + " videos");
}
BENCHMARK(BM_PublishFrame)->Arg(1000)->Arg(10000)->Iterations(20)->Unit(benchmark::kMillisecond);

// One refresh of every upgrade row (buttons, price labels, the dot): what a change of money costs.
void BM_CheckAffordUpgrades(benchmark::State& state) {
  World world(1);
  SaveScript& save = *world.scene->FindObjectOfType<SaveScript>();
  for (auto _ : state) save.CheckAffordUpgrades();
  state.SetLabel(std::to_string(save.upgrades.size()) + " rows");
}
BENCHMARK(BM_CheckAffordUpgrades)->Unit(benchmark::kMicrosecond);

// A bare coroutine whose frames come from a buffer that is emptied as a whole: the floor of a routine's
// start, without an allocator that the routines' own frees could disturb.
struct Bare {
  struct promise_type {
    static inline std::vector<std::byte> arena;
    static inline std::size_t used = 0;
    static void* operator new(std::size_t size) {
      void* frame = arena.data() + used;
      used += (size + 15) / 16 * 16;
      return frame;
    }
    static void operator delete(void*) noexcept {}
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareWait(double seconds, float& reset) {
  co_await std::suspend_always{};
  reset = static_cast<float>(seconds);
}

Routine WaitThenReset(double seconds, float& reset) {
  co_await WaitForSeconds(seconds);
  reset = 0;
}

// What a deal signed on a channel of 10,000 panels costs in routines: one started on every panel, each
// waiting out the deal, then all stopped. The floor, timed right after in the same iteration: as many
// bare coroutines made, run to their first wait and destroyed. The counters give the median of each in
// milliseconds and of their ratio.
void BM_StartRoutines(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const auto count = static_cast<std::size_t>(state.range(0));
  // The allocator as in the game, where other threads always run (the first one ends its fast path).
  std::thread([] {}).join();
  Log log;
  PlayerPrefs prefs;
  Scene scene(log, prefs);
  GameObject& panels = scene.CreateObject("Panels");
  Component& owner = panels.AddComponent<Component>();
  std::vector<float> values(count, 1);
  std::vector<Bare> bare(count);
  Bare::promise_type::arena.resize(count * 1024);
  std::vector<double> routines, floors, ratios;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < count; ++i) owner.StartCoroutine(WaitThenReset(600, values[i]));
    panels.SetActive(false);
    scene.Step(1.0 / 60);
    const auto stopped = Clock::now();
    Bare::promise_type::used = 0;
    for (std::size_t i = 0; i < count; ++i) bare[i] = BareWait(600, values[i]);
    for (Bare& b : bare) b.handle.resume();
    for (Bare& b : bare) b.handle.destroy();
    const auto floored = Clock::now();
    panels.SetActive(true);
    routines.push_back(ms(stopped - start));
    floors.push_back(ms(floored - stopped));
    ratios.push_back(routines.back() / floors.back());
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["routines_ms"] = median(routines);
  state.counters["floor_ms"] = median(floors);
  state.counters["ratio"] = median(ratios);
}
BENCHMARK(BM_StartRoutines)->Arg(10000)->Unit(benchmark::kMillisecond);

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A player's minute at 60 frames a second, in the game's scripted input (taps in logical pixels); each
// line names the action its frame and the two after it are counted to. Between them the bench taps the
// clip every half second, offers arrive every fifteen seconds, a deal is signed and the bonus flies
// (PlayMinute).
struct Action {
  const char* line;
  const char* name;
};
constexpr Action kMinute[] = {
    {"300 drag 540 1360 540 560 6", "swipe"},
    {"600 drag 540 560 540 1360 6", "swipe"},
    {"1200 set SaveScript.money 1000000000000", nullptr},
    {"1210 click Canvas/Hud/BottomPanel/BottomBar/New", "new-video page"},
    {"1220 click Canvas/NewVideoPage/PublishClip", "composer"},
    {"1260 click Canvas/Composer/Sheet/Strip/Content/Tile", "composer"},
    {"1262 click Canvas/Composer/Sheet/Description", "composer"},
    {"1263 text a minute of play", "composer"},
    {"1270 click Canvas/Composer/Sheet/Publish", "publish"},
    {"1330 click Canvas/Hud/BottomPanel/BottomBar/Home", "home page"},
    {"1700 tap 990 1245", "share"},  // the share icon of the panel in view
    {"1760 key Escape", "window closed"},
    {"1900 tap 990 1040", "comments"},  // its comments icon
    {"1960 click Canvas/CommentsWindow/Sheet/Close", "window closed"},
    {"2300 click LevelTap", "leaderboard"},
    {"2360 key Escape", "window closed"},
    {"2700 set prefs.language 1", nullptr},
    {"2700 reload", "language reload"},
    {"3000 drag 540 1360 540 560 6", "swipe"},
    {"3300 drag 540 560 540 1360 6", "swipe"},
};
constexpr int kOfferEvery = 900, kOfferAt = 450, kDealAt = 1000, kBonusAt[] = {1500, 3300};

struct Minute {
  double worstWall = 0, worstCpu = 0, meanWall = 0, meanCpu = 0;
  int worstFrame = 0;
  std::string worstCause;
  // The worst frame counted to each action, and to the kinds of frame between them.
  std::map<std::string, double> worstCpuOf;
  // The language reload in all: its frame and the two after it.
  double reloadCpu = 0;
};

// The channel of `videos` played for the minute, every frame timed on its own in this thread's CPU
// time (the clips decode and the saves write on other threads; on a busy machine CPU time is the steadier
// figure) and in wall time. A language reload counts in its frame, as in the game's loop.
Minute PlayMinute(World& world) {
  constexpr int kFrames = 60 * 60;
  constexpr double kDt = 1.0 / 60;
  std::string script, error;
  std::map<long, std::string> named;
  for (const Action& a : kMinute) {
    script += std::string(a.line) + "\n";
    if (a.name) named[std::stol(a.line)] = a.name;
  }
  const auto input = InputScript::Parse(script, error);
  if (!input) throw std::runtime_error("the minute's script: " + error);
  named[kDealAt] = "deal signed";
  for (int f : kBonusAt) named[f] = "bonus";
  for (int f = kOfferAt; f < kFrames; f += kOfferEvery) named[f] = "offer";
  auto causeOf = [&](long f) -> std::string {
    for (long back = 0; back <= 2; ++back)
      if (auto it = named.find(f - back); it != named.end()) return it->second;
    return "";
  };
  Minute m;
  double sumWall = 0, sumCpu = 0;
  for (int f = 0; f < kFrames; ++f) {
    Scene& scene = *world.scene;
    const float cx = scene.screen.width / 2.f;
    const float cy = scene.screen.height / 2.f;
    if (f % 30 == 0) scene.Tap({cx, cy});
    if (f % kOfferEvery == kOfferAt)
      if (auto* deals = scene.FindObjectOfType<DealsContainer>()) deals->timeInSec = 0;
    // Signed as a tap on the deals page would: inside the frame.
    if (f == kDealAt)
      scene.Post([&scene] {
        auto* deals = scene.FindObjectOfType<DealsContainer>();
        auto* save = scene.FindObjectOfType<SaveScript>();
        if (!deals || !save || deals->listOfDeals.empty()) return;
        DealObject* deal = deals->listOfDeals.front();
        deal->type = Deal::Type::FollowerEveryClick;
        save->money = std::max(save->money, deal->cost);
        deal->SignDeal();
      });
    if (std::find(std::begin(kBonusAt), std::end(kBonusAt), f) != std::end(kBonusAt))
      scene.Post([&scene] {
        if (auto* bonus = scene.FindObjectOfType<BonusHandler>()) bonus->SpawnBonus();
      });
    const double saveDue = scene.TimeUntilInvoke("AutoSave");
    const double second = std::floor(scene.Time());
    // The script stands in for the player's finger: finding what it names is not the game's work.
    auto set = [&scene](const std::string& field, double value) { return SetField(scene, field, value); };
    if (!input->Apply(f, scene, set, error)) throw std::runtime_error("the minute's script: " + error);
    auto wall0 = std::chrono::steady_clock::now();
    double cpu0 = ThreadSeconds();
    scene.Step(kDt);
    const bool saved = scene.TimeUntilInvoke("AutoSave") > saveDue;
    const bool ticked = std::floor(scene.Time()) > second;
    if (scene.ReloadRequested()) world.Reload();
    double cpu = ThreadSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    sumWall += wall;
    sumCpu += cpu;
    std::string cause = causeOf(f);
    if (cause.empty()) cause = saved ? "auto-save" : f % 30 == 0 ? "tap" : ticked ? "tick" : "frame";
    if (cause == "language reload") m.reloadCpu += cpu;
    double& worstOfCause = m.worstCpuOf[cause];
    worstOfCause = std::max(worstOfCause, cpu);
    if (cpu > m.worstCpu) {
      m.worstCpu = cpu;
      m.worstFrame = f;
      m.worstCause = cause;
    }
    m.worstWall = std::max(m.worstWall, wall);
  }
  m.meanWall = sumWall / kFrames;
  m.meanCpu = sumCpu / kFrames;
  return m;
}

// The player's minute against the frame budgets: the worst frame within 1 ms at 1,000 videos and 2 ms at
// 10,000, the mean within 0.1 ms. The `_budget` counters are the figure over its budget (1 or less meets
// it); `<action>_ms` is the worst frame counted to each action, `reload_in_all` the reload's frames
// together against one frame at 60 a second; the same minute on a channel of one
// video is the floor of this run, for the machine's noise. The label names the worst frame's cause.
// Three runs; their min and median follow.
void BM_ScriptedMinute(benchmark::State& state) {
  const int videos = static_cast<int>(state.range(0));
  const double worstBudget = videos > 1000 ? 2e-3 : 1e-3;
  const double meanBudget = 0.1e-3;
  Minute floor, played;
  for (auto _ : state) {
    {
      World one(1, true);
      one.DrawShareFrame();
      floor = PlayMinute(one);
    }
    World world(videos, true);
    world.DrawShareFrame();
    played = PlayMinute(world);
  }
  state.SetLabel(std::to_string(videos) + " videos, worst: " + played.worstCause + " (frame " +
                 std::to_string(played.worstFrame) + ")");
  state.counters["worst_cpu_ms"] = played.worstCpu * 1e3;
  state.counters["worst_wall_ms"] = played.worstWall * 1e3;
  state.counters["mean_cpu_ms"] = played.meanCpu * 1e3;
  state.counters["mean_wall_ms"] = played.meanWall * 1e3;
  state.counters["worst_cpu_budget"] = played.worstCpu / worstBudget;
  state.counters["mean_cpu_budget"] = played.meanCpu / meanBudget;
  state.counters["reload_in_all_ms"] = played.reloadCpu * 1e3;
  state.counters["reload_in_all_budget"] = played.reloadCpu / 16e-3;
  state.counters["floor_worst_cpu_ms"] = floor.worstCpu * 1e3;
  state.counters["floor_mean_cpu_ms"] = floor.meanCpu * 1e3;
  for (const auto& [cause, cpu] : played.worstCpuOf) {
    std::string name = cause;
    std::replace(name.begin(), name.end(), ' ', '_');
    state.counters[name + "_ms"] = cpu * 1e3;
  }
}
const auto kMin = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
BENCHMARK(BM_ScriptedMinute)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", kMin);

// Resident memory a published video costs beyond the panels on screen, headless: the process's resident
// size after loading a channel of `videos` less the same after loading a channel of ten (more than are
// ever on screen), over the videos added, with freed memory handed back to the system before each
// reading so the deltas count what is live. The clips are not decoded, so the players' pictures (the
// panels on screen, the same in both) do not blur the figure.
void BM_ResidentPerVideo(benchmark::State& state) {
  const int videos = static_cast<int>(state.range(0));
  double one = 0, many = 0, base = 0;
  constexpr int kSmall = 10;
  for (auto _ : state) {
    // A first scene fills what stays for the process (content caches, the allocator's own tables), so
    // the two measured below differ only by their videos.
    { World warm(kSmall, false, false); }
    malloc_trim(0);
    base = ResidentBytes();
    {
      World small(kSmall, false, false);
      malloc_trim(0);
      one = ResidentBytes() - base;
    }
    malloc_trim(0);
    base = ResidentBytes();
    World large(videos, false, false);
    malloc_trim(0);
    many = ResidentBytes() - base;
  }
  state.SetLabel(std::to_string(videos) + " videos");
  const double perVideo = (many - one) / (videos - kSmall);
  state.counters["per_video_KB"] = perVideo / 1024;
  // The goal: 2 KB a video beyond the panels on screen.
  state.counters["per_video_budget"] = perVideo / 2048;
  state.counters["scene_MB"] = many / 1e6;
  state.counters["resident_MB"] = ResidentBytes() / 1e6;
}
BENCHMARK(BM_ResidentPerVideo)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The start reads the content, then builds the scene once on each screen shape to check the layout
// files against what the builders ask for. Its floor is reading the content alone.
void BM_LoadContent(benchmark::State& state) {
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(Content::Load(PLINKORA_CONTENT_DIR, error));
}
BENCHMARK(BM_LoadContent)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_LoadCheckedContent(benchmark::State& state) {
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(LoadCheckedContent(PLINKORA_CONTENT_DIR, error));
}
BENCHMARK(BM_LoadCheckedContent)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A key press with no window open on a channel of `videos`: its frame against the frame just before it
// (the floor, measured in the same run). Escape at the feed leaves nothing to do, so what the key adds
// is what handing it out costs.
void BM_KeyPress(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), true, false);
  using Clock = std::chrono::steady_clock;
  std::vector<double> floor;
  std::vector<double> key;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    world.scene->Step(1.0 / 60);
    const auto t1 = Clock::now();
    world.scene->Key("Escape");
    world.scene->Step(1.0 / 60);
    const auto t2 = Clock::now();
    floor.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    key.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  state.SetLabel(std::to_string(state.range(0)) + " videos");
  state.counters["floor_min_us"] = *std::min_element(floor.begin(), floor.end());
  state.counters["floor_median_us"] = Median(floor);
  state.counters["key_min_us"] = *std::min_element(key.begin(), key.end());
  state.counters["key_median_us"] = Median(key);
  state.counters["key_over_floor"] = Median(key) / Median(floor);
}
BENCHMARK(BM_KeyPress)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
