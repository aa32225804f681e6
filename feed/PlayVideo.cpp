/*
 * Narrows the preview once at start, then plays a clip through a coroutine that polls the player
 * until it is prepared.
 */
#include "feed/PlayVideo.h"

#include "platform/core/GameObject.h"
#include "platform/core/RawImage.h"
#include "platform/media/VideoPlayer.h"

namespace plk {

namespace {
constexpr float kPreviewWidthShare = 0.8f;
constexpr float kPollSeconds = 1;
}  // namespace

void PlayVideo::Start() {
  if (rawImage) rawImage->Object().transform.sizeDelta.x *= kPreviewWidthShare;
}

Routine PlayVideo::PlayVid(std::string url) {
  if (!videoPlayer || !rawImage || url.empty()) co_return;
  videoPlayer->url = url;
  videoPlayer->isLooping = true;
  videoPlayer->playOnAwake = true;
  videoPlayer->skipOnDrop = true;
  videoPlayer->Prepare();
  while (!videoPlayer->IsPrepared()) co_await WaitForSeconds(kPollSeconds);
  // Taken only after preparation, so the image keeps its earlier texture while the clip loads.
  rawImage->texture = videoPlayer->targetTexture;
  videoPlayer->Play();
}

}  // namespace plk
