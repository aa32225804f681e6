#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace plk {

class PanelView;
class VideoObject;

// The vertical column of video panels on the home page: follows the finger, then glides to the next
// panel, the previous one or back, and keeps only the players of the panels in view running. Panels
// near the view are lent a view (their picture, buttons and labels), built as needed and moved between
// panels as the player swipes.
class VideoSwipe : public Component {
 public:
  Vec3 panelLocation;
  float percentThreshold = 0.2f;
  float easing = 0.5f;
  std::int32_t totalVideos = 1;
  std::int32_t currentVideo = 1;
  Prefab vidPrefab;
  // One view a panel near the view shows itself in.
  Prefab viewPrefab;
  // Backdrops just above the newest and just below the oldest panel, which a drag past either end shows
  // (the column follows the finger without limits and glides back on release).
  GameObject* topEnd = nullptr;
  GameObject* bottomEnd = nullptr;
  // What the panels' comment and user-name buttons open above the feed (set by the scene): the comments
  // of a panel, the profile page.
  std::function<void(VideoObject& panel)> openComments;
  std::function<void()> openProfile;

  void AfterLoad();
  void CreatePanels();
  void OnVideoCreate();
  void SetPanels();
  void DeleteAllPanels();
  Routine SmoothMove(Vec3 startpos, Vec3 endpos, float seconds);
  // With reduced motion the move is a jump and a short fade from this opacity.
  static constexpr float kStillFadeFrom = 0.4f;
  static constexpr float kStillFadeSeconds = 0.15f;
  // Drops a view that went with its panel.
  void Forget(PanelView& view);
  // Drops a panel that went: until the panels are placed again, a swipe looks at all of them.
  void Forget(VideoObject& panel);
  // The per-second views of `panel` from now on, once a second for as long as it lives. Panels that start
  // together share one timer, which visits them in the order they started: what every panel's timer of
  // its own did, without ten thousand timers due in one frame.
  void StartTicking(VideoObject& panel);
  void StopTicking(VideoObject& panel);

  bool HandlesDrag() const override { return true; }
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

 private:
  void CreatePanel();
  void PlaceEnds(int panels);
  // Players stay on only for the panel in view and its two neighbours, a screen height above and below
  // it, whatever the screen's height. Panels rest a whole screen apart; the slack of half a screen takes
  // in the rounding far down a channel of tens of thousands, where the column's position, added up
  // swipe by swipe, and a panel's row no longer meet exactly in a float.
  bool InView(float y) const { return std::abs(y) < 1.5f * ScreenHeight(); }
  // The panel in view and the two a drag can bring into sight (and any whose player runs) have a view,
  // update every frame and move their placeholders; the others have none and cost nothing per frame.
  void ShowNearView(float columnY, const std::vector<VideoObject*>& panels);
  PanelView* TakeView();
  // The panels a glide to `columnY` can change, oldest first: those in rows near it. Empty when the
  // rows are not known.
  std::vector<VideoObject*> PanelsAround(float columnY) const;

  // Views not lent to a panel, waiting switched off under the column.
  std::vector<PanelView*> _spare;
  // The panels by row, the newest at row 0, as last placed (empty when one has gone since): a swipe on
  // a large channel visits only those around its target.
  std::vector<VideoObject*> _rows;
  int _viewsMade = 0;
  // Panels that started at one moment, ticked by one timer; a panel that went leaves a gap.
  struct TickGroup {
    double started = 0;
    std::vector<VideoObject*> panels;
  };
  std::vector<std::unique_ptr<TickGroup>> _ticks;
  float ScreenHeight() const { return static_cast<float>(GetScene().screen.height); }
};

}  // namespace plk
