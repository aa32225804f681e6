// plinkora-simulate: plays days of the game in seconds under a player's strategy and writes the series
// as CSV and a chart.
#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/BalanceSimulator.h"

// posix_spawnp takes the child's environment as an argument, and POSIX leaves declaring this
// variable to the program; passing it gives a child the same environment as this process.
extern char** environ;

namespace {

using namespace plk::balance;

// The defaults named here are plain text. The strategies and the output prefix get theirs in main,
// the other values from a fresh Plan, so a default changed there has to be changed here as well.
const char* kUsage =
    "usage: plinkora-simulate [options]\n"
    "  --hours H           game time to play (default 48)\n"
    "  --strategy LIST     idle, tapper, greedy, comma-separated (default all three)\n"
    "  --seed N            seed of the game's random draws (default 1)\n"
    "  --taps N            taps a second while a session lasts (default 5)\n"
    "  --session-minutes M length of a session of the tapper and the greedy player (default 10)\n"
    "  --sessions-per-day K  sessions a day, evenly spread; offline in between (default 4)\n"
    "  --out PREFIX        writes PREFIX.csv (the series) and PREFIX-events.csv (default balance)\n"
    "  --chart FILE        draws the series into a PNG (needs python3-matplotlib)\n"
    "  --content-dir DIR   the game's content (default: found as the game finds it)\n"
    "  --scripts DIR       writes each session's input as an input script of the game\n"
    "  --help\n";

// Returns the exit code 2 so that main can leave with it in one statement; 1 is kept for runs that
// started and then failed.
int Usage(const std::string& why) {
  std::fprintf(stderr, "plinkora-simulate: %s\n\n%s", why.c_str(), kUsage);
  return 2;
}

// True only if the whole text is one number in range: "12x" stops at the x and is refused, as is
// an empty text. By then `out` may already hold the 12, so a caller must not go on with it after
// false.
template <typename T>
bool Number(const std::string& text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Starts argv[0], looked up on PATH unless it contains a slash, and waits for it to end. No shell
// is involved, so spaces and quotes in file names reach the child unchanged. Gives the child's
// exit code, 127 if it could not be started or waited for, 128 if a signal ended it. argv must not
// be empty.
int Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers lead into argv's own strings, which outlive the child's start; the cast only
  // satisfies the C signature.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument array ends at a null pointer, not at a count.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) != 0) return 127;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Debian's python3 has matplotlib; a python3 of one's own on PATH may not.
std::string PythonWithMatplotlib() {
  // A missing interpreter gives 127 and one without the module a nonzero code too, so both are
  // passed over alike; an empty result means neither will do.
  for (std::string python : {std::string("/usr/bin/python3"), std::string("python3")})
    if (Run({python, "-c", "import matplotlib"}) == 0) return python;
  return "";
}

}  // namespace

// Collects all options before anything runs, simulates the strategies one after another, writes
// both CSV files and draws the chart last, since the plot script is given those files. Exit codes:
// 0 done, 1 failed, 2 wrong usage.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Plan base;
  std::vector<Strategy> strategies = {Strategy::idle, Strategy::tapper, Strategy::greedy};
  std::string out = "balance";
  std::string chart;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // From here on every option comes with a value, so it is fetched once for all branches and the
    // index steps past it.
    if (i + 1 >= args.size()) return Usage(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--hours") {
      // Written as !(x > 0) because NaN fails every comparison and would slip through x <= 0. The
      // upper limit is 8784 hours, itself still accepted.
      if (!Number(v, base.hours) || !(base.hours > 0) || base.hours > 24 * 366)
        return Usage("--hours needs a number of hours above 0, at most a year, not \"" + v + "\"");
    } else if (a == "--strategy") {
      // The list replaces the default, and a later --strategy replaces an earlier one.
      strategies.clear();
      // "idle,greedy" gives "idle" from 0 to the comma at 4, then "greedy" from 5 to the end. With
      // <= the empty name after a trailing comma is looked up too, not silently dropped.
      for (std::size_t from = 0; from <= v.size();) {
        std::size_t comma = v.find(',', from);
        std::string name = v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        auto s = StrategyNamed(name);
        if (!s) return Usage("unknown strategy \"" + name + "\" (idle, tapper, greedy)");
        strategies.push_back(*s);
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    } else if (a == "--seed") {
      if (!Number(v, base.seed)) return Usage("--seed needs a whole number, not \"" + v + "\"");
    } else if (a == "--taps") {
      if (!Number(v, base.tapsPerSecond) || base.tapsPerSecond < 0 || base.tapsPerSecond > 30)
        return Usage("--taps needs a whole number from 0 to 30, not \"" + v + "\"");
    } else if (a == "--session-minutes") {
      if (!Number(v, base.sessionMinutes) || base.sessionMinutes < 1 || base.sessionMinutes > 1440)
        return Usage("--session-minutes needs a whole number from 1 to 1440, not \"" + v + "\"");
    } else if (a == "--sessions-per-day") {
      // 96 a day is one every 15 minutes.
      if (!Number(v, base.sessionsPerDay) || base.sessionsPerDay < 1 || base.sessionsPerDay > 96)
        return Usage("--sessions-per-day needs a whole number from 1 to 96, not \"" + v + "\"");
    } else if (a == "--out") {
      out = v;
    } else if (a == "--chart") {
      chart = v;
    } else if (a == "--content-dir") {
      base.contentDir = v;
    } else if (a == "--scripts") {
      base.scriptDir = v;
    } else {
      return Usage("unknown option " + a);
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (!base.scriptDir.empty() && strategies.size() != 1)
    return Usage("--scripts writes the sessions of one strategy: name one with --strategy");

  std::vector<Result> results;
  for (Strategy s : strategies) {
    // A fresh copy for each run: the strategies share seed and settings and differ in nothing
    // else.
    Plan plan = base;
    plan.strategy = s;
    std::string error;
    auto began = std::chrono::steady_clock::now();
    auto result = Simulate(plan, error);
    if (!result) {
      std::fprintf(stderr, "plinkora-simulate: %s: %s\n", NameOf(s), error.c_str());
      return 1;
    }
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%s\n", Summary(*result).c_str());
    // The timing goes to stderr, so redirected standard output holds just the summaries.
    std::fprintf(stderr, "(%s: %ld frames in %.2f s)\n", NameOf(s), result->frames, took);
    // The result is moved from here, so the summary and the frame count have to be read before.
    results.push_back(std::move(*result));
  }
  std::string error;
  const std::string series = out + ".csv";
  const std::string events = out + "-events.csv";
  // If the series fails, the events are not tried, and `error` still tells of the first failure.
  if (!WriteSeries(results, series, error) || !WriteEvents(results, events, error)) {
    std::fprintf(stderr, "plinkora-simulate: %s\n", error.c_str());
    return 1;
  }
  if (!chart.empty()) {
    std::string python = PythonWithMatplotlib();
    if (python.empty()) {
      std::fprintf(stderr,
                   "plinkora-simulate: no python3 with matplotlib (apt-get install python3-matplotlib)\n");
      return 1;
    }
    if (Run({python, PLINKORA_PLOT_SCRIPT, series, events, chart}) != 0) {
      std::fprintf(stderr, "plinkora-simulate: the chart was not drawn\n");
      return 1;
    }
  }
  return 0;
}
