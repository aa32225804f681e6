// The four rewarded-advertisement offers played through the real executable with scripted input, as a
// player would: our own spots by default, and the failing networks of --ads.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/LocalServer.h"
#include "tests/support/TempDir.h"

namespace plk {
namespace {

namespace fs = std::filesystem;

// At 60 frames a second: the spot loads in ads.json's loadSeconds (1.2) and plays 5 seconds.
constexpr int kSpotDone = 400;

class Advertisements : public ::testing::Test {
 protected:
  // Runs the game headless on `script` for `frames` frames; the final state, or null with a failure.
  nlohmann::json Play(const std::string& script, long frames, const std::string& more = "",
                      const std::string& data = "data") {
    // A player past the privacy window and the first-run guide.
    std::ofstream(dir / "script.txt") << "0 set prefs.PrivacyPolicy 1\n0 set prefs.didTutorial 1\n" << script;
    std::string command = "\"" PLINKORA_BINARY "\" --headless --data-dir " + (dir / data).string() +
                          " --input " + (dir / "script.txt").string() + " --frames " +
                          std::to_string(frames) + " --dump-state " + (dir / "state.json").string() + " " +
                          more + " 2>\"" + (dir / "stderr").string() + "\"";
    int status = std::system(command.c_str());
    std::ifstream err(dir / "stderr");
    std::string stderrText(std::istreambuf_iterator<char>(err), {});
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << command << "\n" << stderrText;
      return nullptr;
    }
    std::ifstream in(dir / "state.json");
    return nlohmann::json::parse(in);
  }
  // "$20.0" as 20.
  static double Amount(const nlohmann::json& text) {
    std::string s = text.get<std::string>();
    EXPECT_EQ(s.substr(0, 1), "$");
    return std::stod(s.substr(1));
  }
  static double Money(const nlohmann::json& state) { return state["SaveScript"]["money"].get<double>(); }
  static bool NoticeSays(const nlohmann::json& state, const std::string& line) {
    return state["texts"]["Canvas/AdNotice/Banner/Text"] == line;
  }

  TempDir temp{"plinkora-ads"};
  const fs::path& dir = temp.path;
};

// A new player with no money on the upgrades page presses the first row's buy button.
constexpr const char* kPressTooDearUpgrade =
    "5 click Upgrades\n"
    "10 set SaveScript.money 0\n"
    "20 click Buy\n";

TEST_F(Advertisements, AFreeUpgradeForASpotWatchedToTheEndAndNoneForOneClosedEarly) {
  struct Case {
    const char* name;
    int closeAt;
    double power;
  };
  for (Case c : {Case{"watched", 20 + kSpotDone, 11}, Case{"closed early", 20 + 200, 1}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "data");
    auto state = Play(std::string(kPressTooDearUpgrade) + std::to_string(c.closeAt) + " click AdClose\n",
                      c.closeAt + 10);
    ASSERT_FALSE(state.is_null());
    EXPECT_EQ(state["SaveScript"]["clickPower"], c.power);
    EXPECT_EQ(Money(state), 0);
  }
}

TEST_F(Advertisements, TheRevenueWindowPaysFourTimesForASpot) {
  // A video, then taps and withdrawals until a withdrawal opens the window; once open, its backdrop
  // takes the later taps.
  std::string script =
      "5 click New\n10 click PublishClip\n40 click Tile\n42 click Description\n43 text hello world\n"
      "45 click Canvas/Composer/Sheet/Publish\n100 set SaveScript.clickPower 1000\n";
  for (int f = 110; f < 350; f += 4)
    script += std::to_string(f) + " tap 540 900\n" + std::to_string(f + 2) + " click Withdraw\n";
  auto before = Play(script, 400);
  ASSERT_FALSE(before.is_null());
  double fourTimes = Amount(before["texts"]["Canvas/RevenueWindow/Sheet/AmountWithAd"]);
  ASSERT_GT(fourTimes, 0) << "no withdrawal opened the window";
  // Quitting with the window open paid its plain amount; without that, this is the money at the offer.
  double atTheOffer = Money(before) - Amount(before["texts"]["Canvas/RevenueWindow/Sheet/Amount"]);

  fs::remove_all(dir / "data");
  auto after = Play(script + "400 click WithAd\n" + std::to_string(400 + kSpotDone) + " click AdClose\n",
                    400 + kSpotDone + 30);
  ASSERT_FALSE(after.is_null());
  EXPECT_NEAR(Money(after) - atTheOffer, fourTimes, 0.05);
  EXPECT_EQ(after["windows"]["Canvas/RevenueWindow"], false);
}

TEST_F(Advertisements, TheBonusWindowPaysFiveTimesForASpot) {
  // One frame a second; the first icon sets off within 300 s. Find its frame, then catch it three
  // seconds later, when it is well on screen.
  const std::string setup = "1 set SaveScript.clickPower 100\n";
  auto spawned = [&](long frames) {
    auto state = Play(setup, frames, "--dt 1");
    for (const auto& line : state["log"])
      if (line["text"] == "spawned bonus") return true;
    return false;
  };
  long lo = 1, hi = 310;
  ASSERT_TRUE(spawned(hi));
  while (lo < hi) {
    long mid = (lo + hi) / 2;
    if (spawned(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  long catchAt = lo + 2;
  std::string script = setup + std::to_string(catchAt) + " click BonusIcon\n";
  auto before = Play(script, catchAt + 3, "--dt 1");
  ASSERT_FALSE(before.is_null());
  double fiveTimes = Amount(before["texts"]["Canvas/BonusWindow/Sheet/AmountWithAd"]);
  ASSERT_GT(fiveTimes, 0) << "the icon was not caught";
  // Quitting with the window open paid the plain sum.
  double atTheOffer = Money(before) - Amount(before["texts"]["Canvas/BonusWindow/Sheet/Amount"]);

  fs::remove_all(dir / "data");
  auto after = Play(script + std::to_string(catchAt + 3) + " click BonusWithAd\n" +
                        std::to_string(catchAt + 12) + " click AdClose\n",
                    catchAt + 14, "--dt 1");
  ASSERT_FALSE(after.is_null());
  EXPECT_NEAR(Money(after) - atTheOffer, fiveTimes, 0.05);
  EXPECT_EQ(after["windows"]["Canvas/BonusWindow"], false);
}

TEST_F(Advertisements, TheOfflineWindowPaysFourTimesForASpot) {
  // The world-time service says 12:00 on the first run and an hour later on the second.
  std::string now = "2026-12-23T12:00:00.000000+00:00";
  LocalServer time;
  time.server.Get("/api/ip", [&now](const httplib::Request&, httplib::Response& r) {
    r.set_content("{\"datetime\": \"" + now + "\"}", "application/json");
  });
  time.Start();
  std::string api = "--time-api " + time.Url("/api/ip");
  std::string first =
      "5 click New\n10 click PublishClip\n40 click Tile\n42 click Description\n43 text hello world\n"
      "45 click Canvas/Composer/Sheet/Publish\n100 set SaveScript.clickPowerPerSec 100\n";
  ASSERT_FALSE(Play(first, 200, api).is_null());
  now = "2026-12-23T13:00:00.000000+00:00";
  fs::copy(dir / "data", dir / "again", fs::copy_options::recursive);
  // The per-second views stop just after the window is up (one tick of 100 views, 0.2 at four times,
  // may land before), so the amount paid stays the amount shown.
  const std::string still = "2 set SaveScript.clickPowerPerSec 0\n";
  auto before = Play(still, 30, api, "again");
  ASSERT_FALSE(before.is_null());
  ASSERT_EQ(before["windows"]["Canvas/OfflineWindow"], true) << "no offline earnings";
  double fourTimes = Amount(before["texts"]["Canvas/OfflineWindow/Sheet/AmountWithAd"]);

  auto after = Play(still + "30 click OfflineWithAd\n" + std::to_string(30 + kSpotDone) + " click AdClose\n",
                    30 + kSpotDone + 30, api);
  ASSERT_FALSE(after.is_null());
  EXPECT_EQ(after["windows"]["Canvas/OfflineWindow"], false);
  // As every withdrawal, it may offer the amount in the revenue window instead of paying it.
  double gained = Money(after) - Money(before);
  bool paid = gained > fourTimes - 0.05 && gained < fourTimes + 0.25;
  bool offered = after["windows"]["Canvas/RevenueWindow"] == true &&
                 Amount(after["texts"]["Canvas/RevenueWindow/Sheet/Amount"]) > fourTimes - 0.05 &&
                 Amount(after["texts"]["Canvas/RevenueWindow/Sheet/Amount"]) < fourTimes + 0.25;
  EXPECT_TRUE(paid || offered) << "money " << Money(before) << " -> " << Money(after) << ", ×4 " << fourTimes;
}

TEST_F(Advertisements, FailingNetworksGiveTheButtonBackAndSaySo) {
  struct Case {
    const char* ads;
    int wait;  // frames until the request has given up
  };
  // fail: five attempts with pauses of 1, 2, 4 and 8 s; never: the 10 s time-out; unshowable: at once.
  for (Case c : {Case{"fail", 17 * 60}, Case{"never", 11 * 60}, Case{"unshowable", 60}}) {
    SCOPED_TRACE(c.ads);
    fs::remove_all(dir / "data");
    int after = 20 + c.wait;
    // With money the same button buys: it only can when it was given back.
    std::string script = std::string(kPressTooDearUpgrade) + std::to_string(after) +
                         " set SaveScript.money 100\n" + std::to_string(after + 5) + " click Buy\n";
    auto state = Play(script, after + 10, std::string("--ads ") + c.ads);
    ASSERT_FALSE(state.is_null());
    EXPECT_EQ(state["SaveScript"]["clickPower"], 11) << "the button came back";
    EXPECT_TRUE(NoticeSays(state, "No ad available right now"))
        << state["texts"]["Canvas/AdNotice/Banner/Text"];
  }
}

TEST_F(Advertisements, ABadAdsChoiceIsRefusedWithAMessage) {
  std::string command =
      "\"" PLINKORA_BINARY "\" --headless --ads sometimes 2>\"" + (dir / "stderr").string() + "\"";
  int status = std::system(command.c_str());
  std::ifstream err(dir / "stderr");
  std::string text(std::istreambuf_iterator<char>(err), {});
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(text.find("--ads needs house, fail, never or unshowable"), std::string::npos) << text;
}

}  // namespace
}  // namespace plk
