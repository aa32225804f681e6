#include "feed/VideoSwipe.h"

#include <algorithm>
#include <cmath>

#include "feed/ClipPlaceholder.h"
#include "feed/PanelView.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/VideoPlayer.h"

namespace plk {

namespace {
// The drag's travel in screen pixels, positive when the finger moved down.
float Travel(const PointerEvent& e) {
  return e.position.y - e.pressPosition.y;
}

void SwitchPlayer(GameObject& panel, bool on) {
  if (auto* video = panel.GetComponent<VideoObject>()) video->SwitchPlayer(on);
}
}  // namespace

void VideoSwipe::AfterLoad() {
  // One panel per loaded record, never per stored count: a damaged count must not build millions.
  if (auto* save = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager))
    totalVideos = static_cast<std::int32_t>(save->videos.size());
  panelLocation = Object().transform.localPosition;
  CreatePanels();
}

void VideoSwipe::CreatePanel() {
  if (!vidPrefab) return;
  // Built at the column and then under it, keeping the template's own local placement.
  GetScene().Instantiate(vidPrefab, &Object(), {});
}

void VideoSwipe::CreatePanels() {
  for (std::int32_t i = 0; i < totalVideos; ++i) CreatePanel();
  SetPanels();
}

void VideoSwipe::OnVideoCreate() {
  CreatePanel();
  SetPanels();
}

void VideoSwipe::SetPanels() {
  // Newest panel first, so every panel keeps its own video and the new panel takes the new one.
  std::vector<VideoObject*> panels = GetScene().FindObjectsOfType<VideoObject>();
  std::reverse(panels.begin(), panels.end());
  const int n = static_cast<int>(panels.size());
  for (int i = 0; i < n; ++i) panels[static_cast<std::size_t>(i)]->SetPos(i, n - 1 - i);
  // Every panel, the one just published included: the count is only refreshed at the end of a drag, and
  // the new video must play at once.
  for (GameObject* panel : GetScene().FindGameObjectsWithTag(tags::kVideoPrefab))
    SwitchPlayer(*panel, InView(panel->transform.localPosition.y));
  ShowNearView(panelLocation.y);
  PlaceEnds(n);
}

void VideoSwipe::ShowNearView(float columnY) {
  const float height = ScreenHeight();
  std::vector<VideoObject*> panels = GetScene().FindObjectsOfType<VideoObject>();
  auto near = [&](const VideoObject& panel) {
    return std::abs(columnY + panel.Object().transform.localPosition.y) <= height;
  };
  // Views first come back from the panels that no longer need one, then go to those that do.
  for (VideoObject* panel : panels) {
    PanelView* view = panel->view;
    if (!view || near(*panel) || panel->playerOn) continue;
    panel->Show(nullptr);
    view->Object().SetParent(&Object());
    view->Object().SetActive(false);
    _spare.push_back(view);
  }
  for (VideoObject* panel : panels) {
    bool seen = near(*panel);
    if (!panel->view && (seen || panel->playerOn)) {
      PanelView* view = TakeView();
      if (!view) continue;
      view->Object().SetParent(&panel->Object());
      view->Object().SetActive(true);
      panel->Show(view);
    }
    if (panel->placeholder) panel->placeholder->SetEnabled(seen);
  }
}

PanelView* VideoSwipe::TakeView() {
  if (!_spare.empty()) {
    PanelView* view = _spare.back();
    _spare.pop_back();
    return view;
  }
  if (!viewPrefab) return nullptr;
  GameObject& made = GetScene().Instantiate(viewPrefab, &Object(), {});
  made.name = "View" + std::to_string(_viewsMade++);
  auto* view = made.GetComponent<PanelView>();
  if (view) view->feed = this;
  return view;
}

void VideoSwipe::Forget(PanelView& view) {
  std::erase(_spare, &view);
}

void VideoSwipe::PlaceEnds(int panels) {
  const float height = ScreenHeight();
  auto place = [panels](GameObject* end, float y) {
    if (!end) return;
    end->SetActive(panels > 0);
    end->transform.localPosition = {0, y, 0};
  };
  place(topEnd, height);
  place(bottomEnd, -static_cast<float>(panels) * height);
}

void VideoSwipe::DeleteAllPanels() {
  for (VideoObject* panel : GetScene().FindObjectsOfType<VideoObject>()) GetScene().Destroy(panel->Object());
}

void VideoSwipe::OnDrag(const PointerEvent& e) {
  Object().transform.localPosition = {panelLocation.x, panelLocation.y - Travel(e), panelLocation.z};
}

void VideoSwipe::OnEndDrag(const PointerEvent& e) {
  if (auto* save = GetScene().FindObjectOfType<SaveScript>()) totalVideos = save->TotalVideos();
  const float height = ScreenHeight();
  const float p = Travel(e) / height;
  const Vec3 from = Object().transform.localPosition;
  if (std::abs(p) < percentThreshold) {
    StartCoroutine(SmoothMove(from, panelLocation, easing));
    return;
  }
  Vec3 target = panelLocation;
  if (p > 0 && currentVideo >= 2) {
    currentVideo -= 1;
    target.y -= height;
  } else if (p < 0 && currentVideo < totalVideos) {
    currentVideo += 1;
    target.y += height;
  }
  StartCoroutine(SmoothMove(from, target, easing));
  panelLocation = target;
  auto tagged = GetScene().FindGameObjectsWithTag(tags::kVideoPrefab);
  for (std::int32_t i = 0; i < totalVideos && i < static_cast<std::int32_t>(tagged.size()); ++i) {
    GameObject& panel = *tagged[static_cast<std::size_t>(i)];
    SwitchPlayer(panel, InView(target.y + panel.transform.localPosition.y));
  }
  ShowNearView(target.y);
}

Routine VideoSwipe::SmoothMove(Vec3 startpos, Vec3 endpos, float seconds) {
  float t = 0;
  do {
    t += static_cast<float>(GetScene().DeltaTime()) / seconds;
    float c = std::clamp(t, 0.f, 1.f);
    float s = std::clamp(c * c * (3 - 2 * c), 0.f, 1.f);
    // The end is written as it is, so the column rests exactly on its row.
    Object().transform.localPosition =
        s >= 1 ? endpos
               : Vec3{startpos.x + (endpos.x - startpos.x) * s, startpos.y + (endpos.y - startpos.y) * s,
                      startpos.z + (endpos.z - startpos.z) * s};
    co_await NextFrame();
  } while (t <= 1);
}

}  // namespace plk
