#include "services/ShareButton.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "game/Achievements.h"
#include "game/SaveScript.h"
#include "game/WordNotation.h"
#include "platform/base/FileSystem.h"
#include "platform/base/JobPool.h"
#include "platform/core/Background.h"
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
  // Taps of one frame, or while its picture is written, make one picture.
  if (_sharing) return;
  _sharing = true;
  StartCoroutine(TakeScreenshotAndShare());
}

Routine ShareButton::TakeScreenshotAndShare() {
  co_await EndOfFrame{};
  // Taps while the picture is being written make no second one; a routine stopped on the way still
  // lets the next tap share.
  struct Done {
    bool& sharing;
    ~Done() { sharing = false; }
  } done{_sharing};
  Scene& scene = GetScene();
  ScreenCapture& capture = *scene.services.capture;
  const std::string path = ScreenshotPath();
  const std::string folder = Folder();
  // Only the copy of the frame is made in the frame; the PNG is encoded and written on the pool, and the
  // sheet opens when the file is there. The same pixels are the preview.
  auto picture = std::make_shared<Texture>();
  std::string error;
  bool saved = false;
  if (std::string noPicture; capture.Grab(*picture, noPicture)) {
    std::shared_ptr<const Texture> pixels = picture;
    JobPool::Job write(*scene.services.jobs, [&capture, pixels, path, folder, &saved, &error] {
      saved = files::MakeDirectories(folder, error) && capture.WritePng(*pixels, path, error);
    });
    co_await Background{scene, write};
  } else {
    // Nothing to read back (a run that draws nothing): the capture writes what it has, with no preview.
    picture.reset();
    saved = files::MakeDirectories(folder, error) && capture.SavePng(path, error);
  }
  if (!saved) {
    scene.log.Warning("Cannot share the screenshot: " + error);
    if (sheet) sheet->Fail(error);
    co_return;
  }
  std::string message = Message();
  if (sheet) sheet->Share({kSubject, message, message, path}, std::move(picture));
}

}  // namespace plk
