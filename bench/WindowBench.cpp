// The window and start-up bench, run under an X server (bench/window-bench.sh starts one):
//  - frames a second and CPU of the game's window on a channel of three clips, against the floor of a
//    minimal SDL2 program showing one clip full screen in the same run, with the software renderer, with
//    the one each program picks by default and with OpenGL;
//  - start-up: window and headless runs of one frame at 1,000 videos, against the budget and against the
//    minimal program's own one-frame run in the same round; with several game binaries (builds to compare)
//    the rounds take each in turn, so a noisy stretch of the machine falls on all of them alike;
//  - resident memory: the peak resident size of the window playing a channel of 1,000 and of 10,000
//    videos for a few seconds, against its budget.
// Every figure is the minimum and median of several runs. A run's start-up and shut-down cancel out of
// the window figures: each is the difference between a long and a short run of the same program.
//   plinkora_window_bench [--start-up] [runs] [game binary...]   (--start-up: only the start-up figures)
//   plinkora_window_bench --write-channel <data directory> <videos>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/Video.h"
#include "game/VideoFile.h"
#include "platform/storage/PlayerPrefs.h"

extern char** environ;

namespace {

using namespace plk;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kShortRun = 60;
constexpr long kLongRun = 420;
constexpr double kWindowStartBudget = 0.250;
constexpr double kHeadlessStartBudget = 0.100;
constexpr double kResidentBudgetMB[] = {150, 250};  // at 1,000 and 10,000 videos

// A data directory holding a channel of published videos, as the game saves it.
void WriteChannel(const fs::path& dir, int videos) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<Video> records;
  records.reserve(static_cast<std::size_t>(videos));
  for (int i = 0; i < videos; ++i)
    records.emplace_back(i % 3, 1, 1, 1, 10, "clip " + std::to_string(i), false, 5);
  std::vector<Video*> pointers;
  for (Video& v : records) pointers.push_back(&v);
  auto bytes = videofile::EncodeVideos(pointers);
  PlayerPrefs prefs((dir / "prefs").string());
  // One saved generation holds the preferences and the video list together.
  prefs.SetFile("data", std::string(bytes.begin(), bytes.end()));
  prefs.SetInt("videos", videos);
  prefs.SetInt("tookMoney", 1);
  prefs.SetFloat("clickPowerPerSec", 3);
  // A player past the privacy window and the first-run guide: the bench measures the feed.
  prefs.SetInt("PrivacyPolicy", 1);
  prefs.SetInt("didTutorial", 1);
  if (!prefs.Flush()) std::fprintf(stderr, "cannot write the channel in %s\n", dir.c_str());
}

struct Run {
  double wall = 0;    // seconds
  double cpu = 0;     // seconds of user and system time
  double peakMB = 0;  // the most it was resident
  bool ok = false;
};

// Runs a program to its end with extra environment entries ("NAME=value", or "NAME=" to remove one).
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& x) {
      return entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    });
    if (!replaced) environment.push_back(entry);
  }
  for (const std::string& x : env)
    if (x.back() != '=') environment.push_back(x);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  Run run;
  pid_t pid = 0;
  const auto began = Clock::now();
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.wall = std::chrono::duration<double>(Clock::now() - began).count();
  posix_spawn_file_actions_destroy(&actions);
  run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!run.ok) std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
  return run;
}

struct Stats {
  double min = 0;
  double median = 0;
};

Stats Of(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2]};
}

// The steady frame of a program: frames a second and CPU share (1 = one core) between a short and a
// long run.
struct Steady {
  std::vector<double> fps;
  std::vector<double> cpu;
};

struct Program {
  // The command line without the frame count, and where the frame count goes.
  std::vector<std::string> args;
  std::size_t framesAt;
  // Called before each run (a fresh copy of the save).
  std::function<void()> prepare;
};

Run RunFrames(const Program& p, long frames, const std::vector<std::string>& env) {
  if (p.prepare) p.prepare();
  std::vector<std::string> args = p.args;
  args[p.framesAt] = std::to_string(frames);
  return Spawn(args, env);
}

Steady Measure(const Program& p, const std::vector<std::string>& env, int runs) {
  Steady s;
  for (int i = 0; i < runs; ++i) {
    Run a = RunFrames(p, kShortRun, env);
    Run b = RunFrames(p, kLongRun, env);
    if (!a.ok || !b.ok || b.wall <= a.wall) continue;
    const double wall = b.wall - a.wall;
    s.fps.push_back(static_cast<double>(kLongRun - kShortRun) / wall);
    s.cpu.push_back((b.cpu - a.cpu) / wall);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the channel, for runs of one's own (screenshots of a channel before and after a change).
  if (argc == 4 && std::string(argv[1]) == "--write-channel") {
    WriteChannel(argv[2], std::max(0, std::atoi(argv[3])));
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool startUpOnly = !args.empty() && args.front() == "--start-up";
  if (startUpOnly) args.erase(args.begin());
  const int runs = !args.empty() ? std::max(1, std::atoi(args.front().c_str())) : 5;
  std::vector<std::string> games(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  if (games.empty()) games.push_back(PLINKORA_BINARY);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "plinkora_window_bench needs an X server: run it through bench/window-bench.sh\n");
    return 2;
  }
  const fs::path root = fs::temp_directory_path() / ("plk-window-bench-" + std::to_string(::getpid()));
  const fs::path three = root / "three";
  const fs::path thousand = root / "thousand";
  const fs::path tenThousand = root / "ten-thousand";
  const fs::path play = root / "play";
  WriteChannel(three, 3);
  WriteChannel(thousand, 1000);
  WriteChannel(tenThousand, 10000);
  auto copyOf = [&](const fs::path& from) {
    return [from, play] {
      fs::remove_all(play);
      fs::copy(from, play, fs::copy_options::recursive);
    };
  };
  // The game's command lines, for one binary.
  const auto window = [&](const std::string& game, const fs::path& channel) {
    return Program{{game, "--data-dir", play.string(), "--seed", "1", "--frames", ""}, 6, copyOf(channel)};
  };
  const auto headless = [&](const std::string& game) {
    return Program{{game, "--headless", "--data-dir", play.string(), "--frames", ""}, 5, copyOf(thousand)};
  };
  const Program floor{{PLINKORA_MINIMAL_WINDOW, PLINKORA_CLIP, ""}, 2, nullptr};

  struct Renderer {
    const char* name;
    std::vector<std::string> env;
  };
  // "default" is what each program picks when none is named (the game: the software renderer on a
  // machine without a graphics device); "opengl" names it, drawn on the processor where there is none.
  const Renderer renderers[] = {{"software", {"SDL_RENDER_DRIVER=software", "SDL_AUDIODRIVER=dummy"}},
                                {"default", {"SDL_RENDER_DRIVER=", "SDL_AUDIODRIVER=dummy"}},
                                {"opengl", {"SDL_RENDER_DRIVER=opengl", "SDL_AUDIODRIVER=dummy"}}};

  if (!startUpOnly)
    for (const std::string& game : games) {
      std::printf("window, three clips, %d runs (min / median): %s\n", runs, game.c_str());
      std::printf("%-9s %-8s %14s %16s %22s\n", "renderer", "program", "fps", "CPU (1 = core)",
                  "CPU game / floor");
      for (const Renderer& r : renderers) {
        Steady g = Measure(window(game, three), r.env, runs);
        Steady f = Measure(floor, r.env, runs);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(g.cpu.size(), f.cpu.size()); ++i)
          if (f.cpu[i] > 0) ratios.push_back(g.cpu[i] / f.cpu[i]);
        Stats gf = Of(g.fps), gc = Of(g.cpu), ff = Of(f.fps), fc = Of(f.cpu), ratio = Of(ratios);
        std::printf("%-9s %-8s %6.1f / %5.1f %7.2f / %6.2f %22s\n", r.name, "game", gf.min, gf.median, gc.min,
                    gc.median, "");
        std::printf("%-9s %-8s %6.1f / %5.1f %7.2f / %6.2f %10.2f / %9.2f\n", r.name, "floor", ff.min,
                    ff.median, fc.min, fc.median, ratio.min, ratio.median);
      }
      std::printf("\n");
    }

  // Start-up, in rounds: the floor, then each game's runs in turn, each against that round's floor.
  struct Start {
    const char* name;
    std::vector<std::string> env;
    double budget;
    bool windowed;
  };
  const Start starts[] = {{"window, software", renderers[0].env, kWindowStartBudget, true},
                          {"window, default", renderers[1].env, kWindowStartBudget, true},
                          {"window, opengl", renderers[2].env, kWindowStartBudget, true},
                          {"headless", {"SDL_AUDIODRIVER=dummy"}, kHeadlessStartBudget, false}};
  constexpr std::size_t kStarts = std::size(starts);
  std::vector<double> floorTimes;
  // By game and start: the seconds of each round, and their ratio to the round's floor.
  std::vector<std::vector<std::vector<double>>> seconds(games.size(),
                                                        std::vector<std::vector<double>>(kStarts));
  auto ratios = seconds;
  for (int round = 0; round < runs; ++round) {
    const Run f = RunFrames(floor, 1, renderers[0].env);
    if (!f.ok) continue;
    floorTimes.push_back(f.wall);
    for (std::size_t g = 0; g < games.size(); ++g)
      for (std::size_t s = 0; s < kStarts; ++s) {
        const Program p = starts[s].windowed ? window(games[g], thousand) : headless(games[g]);
        if (Run r = RunFrames(p, 1, starts[s].env); r.ok) {
          seconds[g][s].push_back(r.wall);
          ratios[g][s].push_back(r.wall / f.wall);
        }
      }
  }
  const Stats floorStart = Of(floorTimes);
  for (std::size_t g = 0; g < games.size(); ++g) {
    std::printf("start-up to the first frame and quit, 1,000 videos, %d rounds (min / median): %s\n", runs,
                games[g].c_str());
    std::printf("%-22s %18s %20s %20s\n", "run", "seconds", "/ budget", "/ floor");
    for (std::size_t s = 0; s < kStarts; ++s) {
      const Stats t = Of(seconds[g][s]), ratio = Of(ratios[g][s]);
      std::printf("%-22s %8.3f / %7.3f %9.2f / %8.2f %9.2f / %8.2f\n", starts[s].name, t.min, t.median,
                  t.min / starts[s].budget, t.median / starts[s].budget, ratio.min, ratio.median);
    }
    std::printf("\n");
  }
  std::printf("%-22s %8.3f / %7.3f   (minimal SDL2 program, one frame, software)\n", "floor", floorStart.min,
              floorStart.median);
  if (startUpOnly) {
    fs::remove_all(root);
    return 0;
  }

  for (const std::string& game : games) {
    std::printf("\npeak resident memory of the window over %ld frames, %d runs (min / median): %s\n",
                kLongRun, runs, game.c_str());
    std::printf("%-9s %-14s %18s %20s\n", "renderer", "channel", "MB", "/ budget");
    for (const Renderer& r : renderers)
      for (int i = 0; i < 2; ++i) {
        std::vector<double> peaks;
        for (int k = 0; k < runs; ++k)
          if (Run run = RunFrames(window(game, i == 0 ? thousand : tenThousand), kLongRun, r.env); run.ok)
            peaks.push_back(run.peakMB);
        Stats m = Of(peaks);
        std::printf("%-9s %-14s %8.1f / %7.1f %9.2f / %8.2f\n", r.name,
                    i == 0 ? "1,000 videos" : "10,000 videos", m.min, m.median, m.min / kResidentBudgetMB[i],
                    m.median / kResidentBudgetMB[i]);
      }
  }
  fs::remove_all(root);
  return 0;
}
