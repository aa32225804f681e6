// Saving and loading the video file at growing sizes, beside one plain write of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/VideoFile.h"
#include "platform/FileSystem.h"
#include "platform/PlayerPrefs.h"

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
