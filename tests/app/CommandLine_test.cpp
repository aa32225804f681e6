/*
 * Checks how the command line becomes an options value. ParseCommandLine takes the arguments and
 * an error string and returns an optional: filled when everything is accepted, empty with a
 * message in the string when something is not. The tests cover the defaults, what each accepted
 * value turns into, and which bad arguments are refused. Tables hold most of the cases, and a
 * trace names the failing one.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace plk {
namespace {

// Everything but the screen size goes through a single call, which also shows that the options do
// not disturb one another.
TEST(CommandLine, ReadsEveryOption) {
  std::string error;
  auto o =
      ParseCommandLine({"--headless", "--frames", "120", "--dt", "0.5", "--seed", "42", "--data-dir",
                        "/tmp/d", "--input", "in.txt", "--dump-state", "s.json", "--screenshot", "s.png"},
                       error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_DOUBLE_EQ(o->dt, 0.5);
  // Kept apart from dt itself, so that a step given explicitly can be told from the default, even
  // when the two are equal.
  EXPECT_TRUE(o->dtGiven);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->inputFile, "in.txt");
  EXPECT_EQ(o->dumpState, "s.json");
  EXPECT_EQ(o->screenshot, "s.png");
  // One argument carries both sizes, width before height, split at the x.
  auto tall = ParseCommandLine({"--screen", "1080x2340"}, error);
  ASSERT_TRUE(tall) << error;
  EXPECT_EQ(tall->screenWidth, 1080);
  EXPECT_EQ(tall->screenHeight, 2340);
}

TEST(CommandLine, DefaultsWhenNothingIsGiven) {
  std::string error;
  auto o = ParseCommandLine({}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->headless);
  // -1 stands for no frame count given; negative counts on the command line are refused, as the
  // table of bad arguments shows with -3.
  EXPECT_EQ(o->frames, -1);
  EXPECT_DOUBLE_EQ(o->dt, 1.0 / 60);
  EXPECT_FALSE(o->seedGiven);
  EXPECT_FALSE(o->verbose);
  auto verbose = ParseCommandLine({"--verbose"}, error);
  ASSERT_TRUE(verbose) << error;
  EXPECT_TRUE(verbose->verbose);
}

TEST(CommandLine, TimeServiceAddressReplacesTheSettingOrSwitchesItOff) {
  struct Case {
    std::vector<std::string> args;
    // nullopt means the option was absent, so the caller can keep its own setting; an address
    // comes through exactly as typed, port and path included.
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--time-api", "http://127.0.0.1:8080/api/ip"}, "http://127.0.0.1:8080/api/ip"},
      {{"--time-api", "https://time.example.org/api/ip"}, "https://time.example.org/api/ip"},
      {{"--time-api", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.value_or("(not given)"));
    std::string error;
    auto o = ParseCommandLine(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->timeApi, c.want);
  }
}

// The path is optional: a scheme, host and port are enough. As with the time service, nullopt
// tells an absent option from a given one.
TEST(CommandLine, LeaderboardAddressReplacesTheSettingOrKeepsItOnThisComputer) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--leaderboard-url", "https://scores.example.org/api"}, "https://scores.example.org/api"},
      // Plain http to another computer is the player's explicit choice here.
      {{"--leaderboard-url", "http://192.168.1.20:8080"}, "http://192.168.1.20:8080"},
      {{"--leaderboard-url", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.value_or("(not given)"));
    std::string error;
    auto o = ParseCommandLine(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->leaderboardUrl, c.want);
  }
}

// Besides the two fixed words a device path is taken as it is, while another plain word such as
// front is refused further down.
TEST(CommandLine, CameraIsAutoTestOrADevice) {
  for (const char* which : {"auto", "test", "/dev/video1"}) {
    SCOPED_TRACE(which);
    std::string error;
    auto o = ParseCommandLine({"--camera", which}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->camera, which);
  }
  std::string error;
  // Reading through the optional without a check relies on an empty command line always being
  // accepted.
  EXPECT_EQ(ParseCommandLine({}, error)->camera, "auto");
}

// The choice is kept as the word itself, and a word outside this list is an error instead of
// falling back to the house spots.
TEST(CommandLine, AdsAreTheHouseSpotsOrANetworkThatFailsOnPurpose) {
  std::string error;
  EXPECT_EQ(ParseCommandLine({}, error)->ads, "house");
  for (const char* which : {"house", "fail", "never", "unshowable"}) {
    SCOPED_TRACE(which);
    auto o = ParseCommandLine({"--ads", which}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->ads, which);
  }
}

// Each command sets its own flag and leaves the other two off. A data directory may go along with
// one, but two commands together are refused in the test below.
TEST(CommandLine, ReminderCommandsAreEachTheirOwn) {
  std::string error;
  auto deliver = ParseCommandLine({"--deliver-reminders", "--data-dir", "/tmp/d"}, error);
  auto install = ParseCommandLine({"--install-reminders"}, error);
  auto remove = ParseCommandLine({"--remove-reminders"}, error);
  ASSERT_TRUE(deliver && install && remove) << error;
  EXPECT_TRUE(deliver->deliverReminders && !deliver->installReminders && !deliver->removeReminders);
  EXPECT_EQ(deliver->dataDir, "/tmp/d");
  EXPECT_TRUE(install->installReminders && !install->deliverReminders && !install->removeReminders);
  EXPECT_TRUE(remove->removeReminders && !remove->deliverReminders && !remove->installReminders);
}

TEST(CommandLine, RejectsBadArgumentsNamingThem) {
  struct Case {
    // A piece of text the message must contain: the option when its value is missing, and mostly
    // the offending value when there is one. The rest of the wording is free to change.
    std::vector<std::string> args;
    const char* mentions;
  };
  // Some of these are well formed and fail only on their meaning. Common number parsers accept
  // nan, and 1e9 is a proper number but too long a step, so dt needs a range check after parsing.
  // An address needs an http or https scheme and a host without spaces; a scheme alone, or one
  // followed directly by a path, is not enough.
  const Case cases[] = {
      {{"--frames"}, "--frames"},
      {{"--frames", "-3"}, "-3"},
      {{"--frames", "ten"}, "ten"},
      {{"--dt", "nan"}, "nan"},
      {{"--dt", "-1"}, "-1"},
      {{"--dt", "1e9"}, "1e9"},
      {{"--seed", "x"}, "x"},
      {{"--bogus"}, "--bogus"},
      {{"--data-dir"}, "--data-dir"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--time-api"}, "--time-api"},
      {{"--time-api", "ftp://example.org/api/ip"}, "ftp://example.org/api/ip"},
      {{"--time-api", "example.org/api/ip"}, "example.org/api/ip"},
      {{"--time-api", "http://"}, "--time-api"},
      {{"--time-api", "https:///api/ip"}, "https:///api/ip"},
      {{"--time-api", "http://a b/api/ip"}, "a b"},
      {{"--camera"}, "--camera"},
      {{"--camera", "front"}, "front"},
      {{"--leaderboard-url"}, "--leaderboard-url"},
      {{"--leaderboard-url", "file:///tmp/board"}, "file:///tmp/board"},
      {{"--leaderboard-url", "scores.example.org"}, "scores.example.org"},
      {{"--ads"}, "--ads"},
      {{"--ads", "video"}, "video"},
      {{"--install-reminders", "--remove-reminders"}, "one at a time"},
      {{"--deliver-reminders", "--install-reminders"}, "one at a time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    std::string error;
    // The optional must be empty; a message beside a filled result would not count as a refusal.
    EXPECT_FALSE(ParseCommandLine(c.args, error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace plk
