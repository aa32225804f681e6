#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Math.h"
#include "platform/core/Localized.h"

namespace plk {

// One category of stock video the composer offers: its clip, thumbnail, the level that unlocks it, the
// size its clip takes on a panel and who made it.
struct VideoToChoose {
  std::string video;
  std::string frame;
  std::int32_t requiredLevel = 0;
  Vec2 videoSize{1080, 1920};
  std::string creditsLink;
  LocalizedText name;
  // The mean colours of the upper and lower half of the clip's first picture, which its panel shows
  // until that picture is decoded; unknown for a table without them.
  bool hasFirstFrame = false;
  Color firstFrameTop{};
  Color firstFrameBottom{};
};

}  // namespace plk
