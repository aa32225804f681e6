#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Localized.h"
#include "platform/core/Routine.h"

namespace plk {

class ShareSheet;

// Shares a screenshot of the whole screen: at the end of the frame the picture goes, as a PNG, to
// "shared img.png" in the cache directory (replacing the last one), and the share sheet opens with it,
// the subject "Plinkora" and a message naming the channel and its followers as message and title.
class ShareButton : public Component {
 public:
  static constexpr char kSubject[] = "Plinkora";
  static constexpr char kFileName[] = "shared img.png";

  // The message in the player's language; "{name}" and "{followers}" are filled in. `messageOne_s` is
  // for a channel with exactly one follower.
  LocalizedText message_s;
  LocalizedText messageOne_s;
  // Where the screenshot goes; empty: the game's cache directory.
  std::string directory;
  ShareSheet* sheet = nullptr;

  void ClickShareButton();
  std::string Folder() const;
  std::string ScreenshotPath() const;
  // The message as a share now would send it.
  std::string Message() const;

 private:
  Routine TakeScreenshotAndShare();

  bool _sharing = false;
};

}  // namespace plk
