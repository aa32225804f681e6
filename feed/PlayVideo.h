#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace plk {

class RawImage;
class VideoPlayer;

// Previews a freshly recorded clip: prepares it, then shows it looping once it is ready.
class PlayVideo : public Component {
 public:
  VideoPlayer* videoPlayer = nullptr;
  RawImage* rawImage = nullptr;

  Routine PlayVid(std::string url);

  void Start() override;
};

}  // namespace plk
