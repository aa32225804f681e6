// A player's rank among 1,000,000 on the server's in-memory board, and the rows around it: the
// latencies of many single queries, with their median and 99th percentile as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "server/RankIndex.h"

namespace {

using plk::board::RankIndex;

// Built on the first call and then shared by both benchmarks; the fixed seed gives the same scores
// on every run.
const RankIndex& Million() {
  static RankIndex index = [] {
    RankIndex built;
    std::mt19937_64 draw(7);
    for (int i = 0; i < 1'000'000; ++i)
      built.Set("p" + std::to_string(i), static_cast<std::int64_t>(draw() % 5'000'000), i);
    return built;
  }();
  return index;
}

template <typename Query>
void Latencies(benchmark::State& state, Query query) {
  // Fetched before the loop, so building the board stays out of the timings.
  const RankIndex& index = Million();
  std::mt19937 draw(11);
  std::vector<double> micros;
  for (auto _ : state) {
    // The name is made before the clock starts, so its allocation is not in the latency.
    std::string player = "p" + std::to_string(draw() % 1'000'000);
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(query(index, player));
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  // With 200,000 samples this reads index 198,000 of the sorted times; an empty vector would be
  // read out of bounds.
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

void RankAmongAMillion(benchmark::State& state) {
  Latencies(state, [](const RankIndex& index, const std::string& player) { return index.RankOf(player); });
}
BENCHMARK(RankAmongAMillion)->Iterations(200'000);

void RankAndAroundAmongAMillion(benchmark::State& state) {
  Latencies(state, [](const RankIndex& index, const std::string& player) {
    std::size_t rank = index.RankOf(player);
    // Rank 10 passes 8 as the start; ranks 1 and 2 pass 1, since the unsigned subtraction would
    // wrap at rank 1.
    return index.Range(rank > 2 ? rank - 2 : 1, 5).size();
  });
}
BENCHMARK(RankAndAroundAmongAMillion)->Iterations(200'000);

}  // namespace
