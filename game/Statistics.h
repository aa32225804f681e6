#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace plk {

// What the player has done since the first start, counted as it happens and saved with the game. A
// save from before these counters reads every one as zero (loading then raises the totals it can see
// in the channel itself to what the channel shows).
struct Statistics {
  std::int32_t secondsPlayed = 0;
  std::int32_t taps = 0;
  float views = 0;
  float likes = 0;
  float comments = 0;
  float shares = 0;
  float followers = 0;
  float moneyEarned = 0;
  float moneySpent = 0;
  std::int32_t videosPublished = 0;
  std::int32_t dealsSigned = 0;
  std::int32_t bonusesCaught = 0;
  std::int32_t adsWatched = 0;
  float bestRate = 0;
  std::int32_t highestLevel = 0;
  std::int32_t withdrawals = 0;
  std::int32_t upgradesBought = 0;
  std::int32_t commentsLiked = 0;
  std::int32_t heatPeaks = 0;  // the heat meter filled up and raised the rate
  std::int32_t recordedPublished = 0;
  std::int32_t daysPlayed = 0;  // different calendar days with play
  std::string firstDay;         // "2027-01-03", the day of the first start that counted
  std::string lastDay;
  // Game time not yet a whole second (not saved).
  double pendingSeconds = 0;
};

// One saved counter: its preference key and member.
struct StatisticField {
  const char* key;
  std::variant<std::int32_t Statistics::*, float Statistics::*, std::string Statistics::*> member;
};
const std::vector<StatisticField>& StatisticFields();

}  // namespace plk
