#include "feed/PanelView.h"

#include "feed/VideoObject.h"
#include "feed/VideoSwipe.h"
#include "platform/core/RawImage.h"
#include "platform/core/Texture.h"
#include "platform/media/VideoPlayer.h"

namespace plk {

namespace {
constexpr int kTextureWidth = 720;
constexpr int kTextureHeight = 1080;
}  // namespace

void PanelView::Awake() {
  rt = std::make_shared<Texture>();
  rt->width = kTextureWidth;
  rt->height = kTextureHeight;
  if (videoPlayer) videoPlayer->targetTexture = rt;
  if (rawImage) rawImage->texture = rt;
}

void PanelView::OnDestroy() {
  // Gone with its panel: the panel must not keep pointing into it, nor the feed hand it out again.
  if (shown) shown->Show(nullptr);
  if (feed) feed->Forget(*this);
}

}  // namespace plk
