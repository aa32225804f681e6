#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace plk {

class ShareSheet;

// Shares a screenshot of the whole screen: at the end of the frame the picture goes, as a PNG, to
// "shared img.png" in the cache directory (replacing the last one), and the share sheet opens with it,
// the subject "Plinkora" and `shareMassage` as message and title.
class ShareButton : public Component {
 public:
  static constexpr char kSubject[] = "Plinkora";
  static constexpr char kFileName[] = "shared img.png";

  std::string shareMassage = "Twoj older na rowerku. Pozdrawiam";
  // Where the screenshot goes; empty: the game's cache directory.
  std::string directory;
  ShareSheet* sheet = nullptr;

  void ClickShareButton();
  std::string Folder() const;
  std::string ScreenshotPath() const;

 private:
  Routine TakeScreenshotAndShare();

  bool _sharing = false;
};

}  // namespace plk
