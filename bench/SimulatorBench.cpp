// The balance simulator against the plain headless game: the same two minutes of a tapping player's game
// time, once simulated (a frame a second, no pictures) and once as `plinkora --headless` plays it at
// 60 frames a second; and a simulated week of each strategy against its budget of 10 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "tools/BalanceSimulator.h"

namespace {

using namespace plk;
using namespace plk::balance;

constexpr double kSpanMinutes = 2;

double Fastest(const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
}

Plan Tapping(double hours) {
  Plan plan;
  plan.strategy = Strategy::tapper;
  plan.hours = hours;
  plan.sessionMinutes = 24 * 60;  // one session the whole span
  plan.sessionsPerDay = 1;
  plan.contentDir = PLINKORA_CONTENT_DIR;
  return plan;
}

void BM_SimulatedSpan(benchmark::State& state) {
  Plan plan = Tapping(kSpanMinutes / 60);
  for (auto _ : state) {
    std::string error;
    auto result = Simulate(plan, error);
    if (!result) state.SkipWithError(error.c_str());
  }
  state.counters["game_seconds"] = kSpanMinutes * 60;
}
BENCHMARK(BM_SimulatedSpan)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

// The floor: the plain headless game, 60 frames a second, the clips decoded, the same player's first video
// published and five taps a second.
void BM_PlainHeadless60fps(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "plk-simbench").string();
  std::string script = dir + ".txt";
  {
    std::ofstream out(script);
    out << "0 set prefs.PrivacyPolicy 1\n0 set prefs.didTutorial 1\n5 key 3\n"
           "10 click Canvas/NewVideoPage/PublishClip\n40 click Canvas/Composer/Sheet/Strip/Content/Tile\n"
           "42 click Canvas/Composer/Sheet/Description\n43 text clip number 1\n"
           "45 click Canvas/Composer/Sheet/Publish\n";
    for (int f = 120; f < kSpanMinutes * 3600; f += 12) out << f << " tap 540 900\n";
  }
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    Options options;
    options.headless = true;
    options.dataDir = dir;
    options.contentDir = PLINKORA_CONTENT_DIR;
    options.inputFile = script;
    Game game(options);
    std::string error;
    if (!game.Start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    for (long f = 0; f < static_cast<long>(kSpanMinutes * 3600); ++f)
      if (!game.Frame(1.0 / 60, error)) state.SkipWithError(error.c_str());
    game.Quit();
  }
  std::filesystem::remove_all(dir);
  std::filesystem::remove(script);
  state.counters["game_seconds"] = kSpanMinutes * 60;
}
BENCHMARK(BM_PlainHeadless60fps)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

// A week of each strategy; the budget is 10 s.
void BM_SimulatedWeek(benchmark::State& state) {
  Plan plan;
  plan.strategy = static_cast<Strategy>(state.range(0));
  plan.hours = 7 * 24;
  plan.contentDir = PLINKORA_CONTENT_DIR;
  for (auto _ : state) {
    std::string error;
    auto result = Simulate(plan, error);
    if (!result) state.SkipWithError(error.c_str());
  }
  state.SetLabel(NameOf(plan.strategy));
  state.counters["budget_s"] = 10;
}
BENCHMARK(BM_SimulatedWeek)
    ->Arg(static_cast<int>(Strategy::tapper))
    ->Arg(static_cast<int>(Strategy::greedy))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

}  // namespace
