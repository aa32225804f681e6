#include "services/ShareButton.h"

#include <memory>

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
  if (sheet) sheet->Share({kSubject, shareMassage, shareMassage, path}, std::move(picture));
}

}  // namespace plk
