#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plk::balance {

// How the simulated player plays. Every strategy acts only through what a player can press: taps on the
// video, the bottom bar's keys, the buttons of the pages and windows, Escape for a window in the way.
enum class Strategy {
  // Never taps; the game stays open. Withdraws, publishes a video whenever it can pay one and buys the
  // per-second upgrades it can pay (without them it would earn nothing at all).
  idle,
  // Taps the video in sessions a few times a day and is away in between (the game quits and starts
  // again later, so the offline earnings are the game's own); withdraws, publishes and buys the
  // cheapest upgrade it can pay.
  tapper,
  // The tapper's sessions, spending everything as soon as it can: the cheapest upgrade, deal or video,
  // and a video of each category as soon as it unlocks.
  greedy,
};
std::optional<Strategy> StrategyNamed(std::string_view name);
const char* NameOf(Strategy strategy);

struct Plan {
  Strategy strategy = Strategy::idle;
  double hours = 48;
  std::uint64_t seed = 1;
  int tapsPerSecond = 5;
  int sessionMinutes = 10;
  int sessionsPerDay = 4;
  // Game seconds between two rows of the series (and the start and end of every session).
  double sampleSeconds = 60;
  // The game's content folder; empty finds it as the game does.
  std::string contentDir;
  // Clips are decoded only when asked: no rule of the economy looks at a picture.
  bool pictures = false;
  // When set, each session's input goes to session-<n>.txt there, as an input script of the game.
  std::string scriptDir;
};

// One session: when the game starts (seconds from the start of the simulation) and how many one-second
// frames it runs before the player quits.
struct Session {
  double start = 0;
  long frames = 0;
};
std::vector<Session> Sessions(const Plan& plan);

struct Sample {
  double hours = 0;
  float money = 0;
  float salary = 0;
  // What the powers earn each second while playing: the per-second power on every video, plus the taps
  // of a strategy that taps, at the current rate and multiplier.
  float incomePerSecond = 0;
  float clickPower = 0;
  float perSecondPower = 0;
  float followers = 0;
  int level = 1;
  int videos = 0;
  int purchases = 0;
};

struct Event {
  double hours = 0;
  // "level", "category", "upgrade", "first deal affordable"
  std::string kind;
  std::string what;
};

// A stretch of game time in which nothing the player could buy became affordable.
struct Wall {
  double fromHours = 0;
  double toHours = 0;
  // What became affordable at its end; empty when the simulation ended first.
  std::string next;
  // How much of it the player was away (the game closed).
  double awayHours = 0;
};

struct Result {
  Strategy strategy = Strategy::idle;
  std::vector<Sample> samples;
  std::vector<Event> events;
  std::vector<Wall> walls;
  long frames = 0;
  int sessions = 0;
  // The game's state dump after the player quit the last session.
  nlohmann::json state;
};

// Plays the plan on the real game, one frame a second of game time; nothing with `error` when the game
// would not start or save.
std::optional<Result> Simulate(const Plan& plan, std::string& error);

// Plays the scripts a simulation wrote to `plan.scriptDir` through the game's own frame loop and input
// scripts (as `plinkora --headless --dt 1 --input` does), with the same sessions and clock, and returns
// the state dump after the last session: the run the simulation must equal.
std::optional<nlohmann::json> Replay(const Plan& plan, std::string& error);

// The stretches longer than `longest` hours between two moments at which something became affordable
// (`moments`, in hours, with what it was), from 0 to `endHours`.
struct Affordable {
  double hours = 0;
  std::string what;
};
std::vector<Wall> FindWalls(const std::vector<Affordable>& moments, double endHours, double longest = 1);
// Fills in how much of each wall falls outside the sessions.
void MarkAway(std::vector<Wall>& walls, const std::vector<Session>& sessions);

// One line: when each level and category came, the first affordable deal, money at the end, the walls.
std::string Summary(const Result& result);

// The series of several strategies in one CSV, and their events in another.
bool WriteSeries(const std::vector<Result>& results, const std::string& path, std::string& error);
bool WriteEvents(const std::vector<Result>& results, const std::string& path, std::string& error);

// The state dump without what only pictures, the log and the run's folder decide (clip players, log
// lines, the data folder's path), for comparing a run without pictures with one that decodes them.
nlohmann::json EconomyOf(const nlohmann::json& state);

}  // namespace plk::balance
