#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plk {

// What the player or a tool asked for on the command line.
struct Options {
  bool headless = false;
  long frames = -1;  // -1: until the window closes (headless: one frame)
  double dt = 1.0 / 60;
  bool dtGiven = false;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  std::string contentDir;
  std::string inputFile;
  std::string dumpState;
  std::string screenshot;
  int screenWidth = 1080;  // the logical screen
  int screenHeight = 1920;
  bool reset = false;
  bool help = false;
  bool version = false;
  // The world-time service, replacing the content's setting; empty switches offline earnings off.
  std::optional<std::string> timeApi;
  // The shared leaderboard service, replacing the content's setting; empty keeps the one on this computer.
  std::optional<std::string> leaderboardUrl;
  // The camera: "auto" (a real one when there is one), "test" (the drawn test picture) or a device path.
  std::string camera = "auto";
  // The rewarded-advertisement network: "house" (our own spots), or "fail", "never" or
  // "unshowable", which go wrong on purpose.
  std::string ads = "house";
  // Every log line on the console, not only warnings and errors.
  bool verbose = false;
  // Reminders outside the game: show the due ones and exit, or set up or take down what runs that.
  bool deliverReminders = false;
  bool installReminders = false;
  bool removeReminders = false;
  // Progress carried to another computer: written to or read from one file, without a window.
  std::string exportFile;
  std::string importFile;
  // The export carries the recorded clips too.
  bool withClips = false;
};

// Parses the arguments (without the program name); nullopt with a message naming the bad argument.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
// "plinkora <version>", the version of the build.
const char* VersionText();

}  // namespace plk
