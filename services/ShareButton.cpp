#include "services/ShareButton.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "game/Achievements.h"
#include "game/SaveScript.h"
#include "game/WordNotation.h"
#include "platform/base/FileSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenCapture.h"
#include "services/ShareSheet.h"

namespace plk {

std::string ShareButton::Folder() const {
  return directory.empty() ? files::DefaultCacheDirectory("plinkora") : directory;
}

std::string ShareButton::ScreenshotPath() const {
  return files::Join(Folder(), kFileName);
}

std::string ShareButton::Message() const {
  const Scene& scene = GetScene();
  const SaveScript* save = scene.FindObjectOfType<SaveScript>();
  double followers = save ? std::floor(save->followers) : 0;
  std::string text = Localize(followers == 1 ? messageOne_s : message_s, scene.prefs);
  auto fill = [&text](std::string_view key, const std::string& value) {
    if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  };
  fill("{name}", save ? save->PlayerName : "");
  fill("{followers}", WordNotation(followers, false));
  fill("{level}", std::to_string(save ? save->level : 1));
  const Achievements* achievements = scene.FindObjectOfType<Achievements>();
  fill("{achievements}", std::to_string(achievements ? achievements->UnlockedCount() : 0));
  return text;
}

void ShareButton::ClickShareButton() {
  // Taps of one frame make one picture.
  if (_sharing) return;
  _sharing = true;
  StartCoroutine(TakeScreenshotAndShare());
}

Routine ShareButton::TakeScreenshotAndShare() {
  co_await EndOfFrame{};
  _sharing = false;
  Scene& scene = GetScene();
  std::string path = ScreenshotPath();
  std::string error;
  ScreenCapture& capture = *scene.services.capture;
  bool saved = files::MakeDirectories(Folder(), error) && capture.SavePng(path, error);
  if (!saved) {
    scene.log.Warning("Cannot share the screenshot: " + error);
    if (sheet) sheet->Fail(error);
    co_return;
  }
  // The preview is only shown: without one the sheet still shares the file.
  auto picture = std::make_shared<Texture>();
  std::string noPicture;
  if (!capture.Grab(*picture, noPicture)) picture.reset();
  std::string message = Message();
  if (sheet) sheet->Share({kSubject, message, message, path}, std::move(picture));
}

}  // namespace plk
