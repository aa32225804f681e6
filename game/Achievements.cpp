/*
 * Decides when a channel's milestones are reached and remembers them in the preferences. Start
 * must run first: it sizes the unlocked flags to the goal table and fills them from the stored
 * ids. Check then walks the table, compares Value with Target for each goal still locked, sets its
 * flag and reports it, and Store adds the new ids to the preference. Check does not clear a flag,
 * so a milestone stays reached even if its measure falls later.
 */
#include "game/Achievements.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "game/SaveScript.h"
#include "platform/core/Scene.h"

namespace plk {

const std::vector<Achievements::Goal>& Achievements::Goals() {
  using M = Measure;
  // A goal's place in this table is the index handed to onUnlocked and used in the unlocked flags,
  // while its id is what the preference stores. Reordering rows therefore keeps a player's
  // progress, but renaming an id loses it.
  static const std::vector<Goal> goals = {
      {"first_video", "achievement_first_video", M::Videos, 1},
      {"ten_videos", "achievement_ten_videos", M::Videos, 10},
      {"fifty_videos", "achievement_fifty_videos", M::Videos, 50},
      {"first_withdrawal", "achievement_first_withdrawal", M::Withdrawals, 1},
      {"level_5", "achievement_level_5", M::Level, 5},
      {"level_10", "achievement_level_10", M::Level, 10},
      {"level_15", "achievement_level_15", M::Level, 15},
      {"level_20", "achievement_level_20", M::Level, 20},
      {"views_1k", "achievement_views_1k", M::Views, 1e3f},
      {"views_1m", "achievement_views_1m", M::Views, 1e6f},
      {"views_1b", "achievement_views_1b", M::Views, 1e9f},
      {"every_category", "achievement_every_category", M::CategoriesUsed, 0},
      {"recorded_clip", "achievement_recorded_clip", M::RecordedClips, 1},
      {"heat_top", "achievement_heat_top", M::HeatPeaks, 1},
      {"first_deal", "achievement_first_deal", M::Deals, 1},
      {"ten_deals", "achievement_ten_deals", M::Deals, 10},
      {"first_bonus", "achievement_first_bonus", M::Bonuses, 1},
      {"ten_bonuses", "achievement_ten_bonuses", M::Bonuses, 10},
      {"week_of_play", "achievement_week_of_play", M::DaysPlayed, 7},
      {"comment_liked", "achievement_comment_liked", M::CommentsLiked, 1},
      {"taps_1k", "achievement_taps_1k", M::Taps, 1e3f},
      {"taps_100k", "achievement_taps_100k", M::Taps, 1e5f},
      {"likes_1k", "achievement_likes_1k", M::Likes, 1e3f},
      {"followers_100", "achievement_followers_100", M::Followers, 100},
      {"followers_10k", "achievement_followers_10k", M::Followers, 1e4f},
      {"money_1k", "achievement_money_1k", M::MoneyEarned, 1e3f},
      {"money_1m", "achievement_money_1m", M::MoneyEarned, 1e6f},
      {"first_upgrade", "achievement_first_upgrade", M::Upgrades, 1},
      {"upgrades_25", "achievement_upgrades_25", M::Upgrades, 25},
      {"first_ad", "achievement_first_ad", M::Ads, 1},
      {"hour_played", "achievement_hour_played", M::MinutesPlayed, 60},
      {"rate_5", "achievement_rate_5", M::BestRate, 5},
  };
  return goals;
}

// Without a save script the value is 0, which is below every target, so nothing unlocks.
float Achievements::Value(const Goal& goal) const {
  if (!GameManager) return 0;
  const Statistics& s = GameManager->stats;
  switch (goal.measure) {
    case Measure::Videos:
      return static_cast<float>(s.videosPublished);
    case Measure::Withdrawals:
      return static_cast<float>(s.withdrawals);
    case Measure::Level:
      // With a highest level of 4 on record and a current level of 5 the measure is 5, so level_5
      // is reached without waiting for the record to catch up.
      return static_cast<float>(std::max(s.highestLevel, GameManager->level));
    case Measure::Views:
      return s.views;
    case Measure::CategoriesUsed: {
      // The count is redone when the number of videos differs from last time. An empty channel is
      // recounted on each call, which is cheap as there are no videos to visit. A new value of
      // categories alone does not trigger a recount, so it should be set before the first one.
      if (_countedVideos != GameManager->videos.size() || _countedVideos == 0) {
        // One flag per category; a video whose type lies outside the range counts for none. With 5
        // categories, types 0, 2, 2 and 7 give 2.
        std::vector<bool> used(static_cast<std::size_t>(std::max(categories, 0)), false);
        for (const Video* v : GameManager->videos)
          if (v->Type >= 0 && v->Type < categories) used[static_cast<std::size_t>(v->Type)] = true;
        _categoriesUsed = static_cast<float>(std::count(used.begin(), used.end(), true));
        _countedVideos = GameManager->videos.size();
      }
      return _categoriesUsed;
    }
    case Measure::RecordedClips:
      return static_cast<float>(s.recordedPublished);
    case Measure::HeatPeaks:
      return static_cast<float>(s.heatPeaks);
    case Measure::Deals:
      return static_cast<float>(s.dealsSigned);
    case Measure::Bonuses:
      return static_cast<float>(s.bonusesCaught);
    case Measure::DaysPlayed:
      return static_cast<float>(s.daysPlayed);
    case Measure::CommentsLiked:
      return static_cast<float>(s.commentsLiked);
    case Measure::Taps:
      return static_cast<float>(s.taps);
    case Measure::Likes:
      return s.likes;
    case Measure::Followers:
      return s.followers;
    case Measure::MoneyEarned:
      return s.moneyEarned;
    case Measure::Upgrades:
      return static_cast<float>(s.upgradesBought);
    case Measure::Ads:
      return static_cast<float>(s.adsWatched);
    case Measure::MinutesPlayed:
      return static_cast<float>(s.secondsPlayed / 60);
    case Measure::BestRate:
      return s.bestRate;
  }
  return 0;
}

// The category target is at least 1: while categories is still 0, Value gives 0 as well, and a
// target of 0 would unlock the goal at once.
float Achievements::Target(const Goal& goal) const {
  return goal.measure == Measure::CategoriesUsed ? static_cast<float>(std::max(categories, 1)) : goal.target;
}

// False for an index past the table, and for any index before Start has made the flags.
bool Achievements::Unlocked(std::size_t goal) const {
  return goal < _unlocked.size() && _unlocked[goal];
}

std::size_t Achievements::UnlockedCount() const {
  return static_cast<std::size_t>(std::count(_unlocked.begin(), _unlocked.end(), true));
}

// A stored id that matches no goal is passed over here but stays in the preference, because Store
// adds to the stored text instead of rebuilding it.
void Achievements::Start() {
  const auto& goals = Goals();
  _unlocked.assign(goals.size(), false);
  std::stringstream stored(GetScene().prefs.GetString(kKey, ""));
  for (std::string id; std::getline(stored, id, ',');)
    for (std::size_t i = 0; i < goals.size(); ++i)
      if (id == goals[i].id) _unlocked[i] = true;
}

void Achievements::Check() {
  // Waits for Start and for the save to be loaded. A check on an unloaded channel would use up the
  // special first check, and old progress would then be announced goal by goal.
  if (_unlocked.empty() || !GameManager || !GameManager->Loaded()) return;
  const auto& goals = Goals();
  std::size_t reached = 0;
  std::size_t last = 0;
  for (std::size_t i = 0; i < goals.size(); ++i) {
    if (_unlocked[i] || Value(goals[i]) < Target(goals[i])) continue;
    _unlocked[i] = true;
    ++reached;
    last = i;
    // Told one by one while playing; what a start finds already reached is told once, together.
    if (_started && onUnlocked) onUnlocked(i);
  }
  // A check that finds nothing new leaves the preferences untouched, yet it still ends the start
  // phase, so later goals are told singly.
  if (reached == 0) {
    _started = true;
    return;
  }
  Store();
  if (!_started) {
    // A lone goal found at the start is told by its index; two or more, or one with no onUnlocked
    // set, go to onUnlockedAtStart as a count.
    if (reached == 1 && onUnlocked)
      onUnlocked(last);
    else if (onUnlockedAtStart)
      onUnlockedAtStart(reached);
  }
  _started = true;
}

void Achievements::Store() {
  // The old order first, then the new ones: the key lists them as they were reached.
  std::string stored = GetScene().prefs.GetString(kKey, "");
  const auto& goals = Goals();
  std::set<std::string> have;
  std::stringstream in(stored);
  for (std::string id; std::getline(in, id, ',');) have.insert(id);
  // With "level_5,first_ad" stored and first_video just reached, the text becomes
  // "level_5,first_ad,first_video". The set keeps an id from being added twice.
  for (std::size_t i = 0; i < goals.size(); ++i)
    if (_unlocked[i] && !have.count(goals[i].id))
      stored += (stored.empty() ? "" : ",") + std::string(goals[i].id);
  GetScene().prefs.SetString(kKey, stored);
}

}  // namespace plk
