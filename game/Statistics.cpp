/*
 * Pairs the members of Statistics with their preference keys in one table, so a caller can walk
 * whole numbers, floats and texts in a single loop and pick the type from the variant.
 */
#include "game/Statistics.h"

namespace plk {

const std::vector<StatisticField>& StatisticFields() {
  using S = Statistics;
  // Built on the first call and shared by later ones. A new counter needs a row here to be reached
  // through the table; pendingSeconds has none.
  static const std::vector<StatisticField> fields = {
      {"stats.secondsPlayed", &S::secondsPlayed},
      {"stats.taps", &S::taps},
      {"stats.views", &S::views},
      {"stats.likes", &S::likes},
      {"stats.comments", &S::comments},
      {"stats.shares", &S::shares},
      {"stats.followers", &S::followers},
      {"stats.moneyEarned", &S::moneyEarned},
      {"stats.moneySpent", &S::moneySpent},
      {"stats.videosPublished", &S::videosPublished},
      {"stats.dealsSigned", &S::dealsSigned},
      {"stats.bonusesCaught", &S::bonusesCaught},
      {"stats.adsWatched", &S::adsWatched},
      {"stats.bestRate", &S::bestRate},
      {"stats.highestLevel", &S::highestLevel},
      {"stats.withdrawals", &S::withdrawals},
      {"stats.upgradesBought", &S::upgradesBought},
      {"stats.commentsLiked", &S::commentsLiked},
      {"stats.heatPeaks", &S::heatPeaks},
      {"stats.recordedPublished", &S::recordedPublished},
      {"stats.daysPlayed", &S::daysPlayed},
      {"stats.firstDay", &S::firstDay},
      {"stats.lastDay", &S::lastDay},
  };
  return fields;
}

}  // namespace plk
