#pragma once

#include <cstdint>
#include <string>

#include "game/Tracked.h"

namespace plk {

// One published video: what it shows and what it has earned so far. Panels hold a pointer to the very
// record in SaveScript::videos, so a tap changes what the next save writes.
struct Video {
  std::int32_t Type = 0;
  float Likes = 0;
  float Comments = 0;
  float Shares = 0;
  float Views = 0;
  std::string Description;
  bool IsFollowed = false;
  Tracked<float> ViewsUnWithdrawed = 0.f;  // tracked: the salary keeps its sum until one changes

  // Type values: stock categories below this, recorded clips from it up to kNoCategory - 1.
  static constexpr std::int32_t kFirstRecorded = 1000;
  // The composer's "nothing chosen"; never stored.
  static constexpr std::int32_t kNoCategory = 1000000;

  Video() = default;
  Video(std::int32_t type, float likes, float comments, float shares, float views, std::string description,
        bool isFollowed, float viewsUnWithdrawed)
      : Type(type),
        Likes(likes),
        Comments(comments),
        Shares(shares),
        Views(views),
        Description(std::move(description)),
        IsFollowed(isFollowed),
        ViewsUnWithdrawed(viewsUnWithdrawed) {}
};

}  // namespace plk
