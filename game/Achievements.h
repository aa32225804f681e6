#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace plk {

class SaveScript;

// The milestones of a channel, each reached once: checked whenever the statistics move, kept in the
// preference "achievements" (the ids in the order they were reached).
class Achievements : public Component {
 public:
  // What an achievement counts.
  enum class Measure {
    Videos,
    Withdrawals,
    Level,
    Views,
    CategoriesUsed,
    RecordedClips,
    HeatPeaks,
    Deals,
    Bonuses,
    DaysPlayed,
    CommentsLiked,
    Taps,
    Likes,
    Followers,
    MoneyEarned,
    Upgrades,
    Ads,
    MinutesPlayed,
    BestRate,
  };
  struct Goal {
    const char* id;    // also the key of its texts: "achievement_<id>" and "achievement_<id>_line"
    const char* icon;  // a sprite
    Measure measure;
    float target;  // 0 for "every category": the number of categories
  };
  static const std::vector<Goal>& Goals();
  static constexpr const char* kKey = "achievements";

  SaveScript* GameManager = nullptr;
  // How many categories the composer offers (the target of "every category").
  int categories = 0;
  // One achievement reached while playing (its index into Goals()), and those found reached at the start
  // (a channel from before achievements existed), told once together.
  std::function<void(std::size_t goal)> onUnlocked;
  std::function<void(std::size_t count)> onUnlockedAtStart;

  // Where the measure stands now, and the target it must reach.
  float Value(const Goal& goal) const;
  float Target(const Goal& goal) const;
  bool Unlocked(std::size_t goal) const;
  std::size_t UnlockedCount() const;
  // Unlocks what was reached since the last check; the first check after the start tells them together.
  void Check();

  void Start() override;

 private:
  std::vector<bool> _unlocked;
  bool _started = false;
  // The categories the channel's videos use, counted again only when the channel grew (a channel holds
  // up to 100,000 videos and the check runs every frame).
  mutable std::size_t _countedVideos = 0;
  mutable float _categoriesUsed = 0;
  void Store();
};

}  // namespace plk
