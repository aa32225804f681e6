#include "feed/VideoSwipe.h"

#include <algorithm>
#include <cmath>

#include "feed/ClipPlaceholder.h"
#include "feed/PanelView.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "platform/media/VideoPlayer.h"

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
  _rows = panels;
  for (VideoObject* panel : _rows) panel->feed = this;
  std::reverse(panels.begin(), panels.end());
  ShowNearView(panelLocation.y, panels);
  PlaceEnds(n);
}

std::vector<VideoObject*> VideoSwipe::PanelsAround(float columnY) const {
  std::vector<VideoObject*> around;
  if (_rows.empty()) return around;
  const float height = ScreenHeight();
  if (!(height > 0)) return around;
  // Rows in view or a screen away, and one more on either side: a glide moves one row, so that takes in
  // every panel that held a view or a running player before it.
  constexpr int reach = 2;
  const int row = static_cast<int>(std::lround(columnY / height));
  const int rows = static_cast<int>(_rows.size());
  for (int r = std::max(0, row - reach); r <= std::min(rows - 1, row + reach); ++r)
    around.push_back(_rows[static_cast<std::size_t>(r)]);
  // Oldest first, the order of a pass over the scene: which spare view a panel gets depends on it.
  std::sort(around.begin(), around.end(),
            [](const VideoObject* a, const VideoObject* b) { return a->VideoNum < b->VideoNum; });
  return around;
}

void VideoSwipe::ShowNearView(float columnY, const std::vector<VideoObject*>& panels) {
  const float height = ScreenHeight();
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

void VideoSwipe::Forget(VideoObject& panel) {
  if (panel.feed != this) return;
  panel.feed = nullptr;
  _rows.clear();
}

void VideoSwipe::StartTicking(VideoObject& panel) {
  const double now = GetScene().Time();
  if (_ticks.empty() || _ticks.back()->started != now) {
    _ticks.push_back(std::make_unique<TickGroup>());
    TickGroup* group = _ticks.back().get();
    group->started = now;
    InvokeRepeating("ClickPerSec", 0, 1, [group] {
      for (VideoObject* member : group->panels)
        if (member) member->ClickPerSec();
    });
  }
  TickGroup& group = *_ticks.back();
  panel.tickGroup = &group;
  panel.tickIndex = group.panels.size();
  group.panels.push_back(&panel);
}

void VideoSwipe::StopTicking(VideoObject& panel) {
  for (const auto& group : _ticks)
    if (group.get() == panel.tickGroup && panel.tickIndex < group->panels.size() &&
        group->panels[panel.tickIndex] == &panel)
      group->panels[panel.tickIndex] = nullptr;
  panel.tickGroup = nullptr;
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
  // The list itself: the stored count lags behind it while saving is off.
  if (auto* save = GetScene().FindObjectOfType<SaveScript>())
    totalVideos = static_cast<std::int32_t>(save->videos.size());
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
  // On a large channel only the panels around the target can change; a feed whose panels are not all
  // known visits every one.
  if (std::vector<VideoObject*> around = PanelsAround(target.y); !around.empty()) {
    for (VideoObject* panel : around)
      if (panel->VideoNum < totalVideos)
        panel->SwitchPlayer(InView(target.y + panel->Object().transform.localPosition.y));
    ShowNearView(target.y, around);
    return;
  }
  auto tagged = GetScene().FindGameObjectsWithTag(tags::kVideoPrefab);
  for (std::int32_t i = 0; i < totalVideos && i < static_cast<std::int32_t>(tagged.size()); ++i) {
    GameObject& panel = *tagged[static_cast<std::size_t>(i)];
    SwitchPlayer(panel, InView(target.y + panel.transform.localPosition.y));
  }
  ShowNearView(target.y, GetScene().FindObjectsOfType<VideoObject>());
}

Routine VideoSwipe::SmoothMove(Vec3 startpos, Vec3 endpos, float seconds) {
  if (GetScene().reducedMotion) {
    // No glide: the column is at its row at once and the video there fades in briefly.
    Object().transform.localPosition = endpos;
    Visual& visual = Object().visual;
    for (float f = kStillFadeFrom; f < 1;
         f += static_cast<float>(GetScene().DeltaTime()) / kStillFadeSeconds) {
      visual.alpha = f;
      co_await NextFrame();
    }
    visual.alpha = 1;
    co_return;
  }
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
