#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace plk {

class GameObject;
class SaveScript;

// The comments of one video panel: every 30 to 219 seconds a batch of generated rows, as long as the
// player has cleared the last batch by then.
class VideoComments : public Component {
 public:
  // The panel's rows not yet cleared, in creation order.
  std::vector<GameObject*> comments;
  Prefab comment_prefab;
  // The window's list, shared by every panel.
  GameObject* commentsContent = nullptr;
  SaveScript* GameManager = nullptr;

  void Start() override;
  void OnDestroy() override;
  void CreateComments();
  void ShowComments();
  void DeleteFromList(GameObject& row);
  // Seconds until this panel's next batch; negative once its batches have ended (rows were left).
  double TimeToNextBatch() const;

  // Whole seconds between batches, both ends included.
  static constexpr int kShortestDelay = 30;
  static constexpr int kLongestDelay = 219;
  // Above this many comments a video's batches hold 5 to 21 rows.
  static constexpr float kManyComments = 10;
  static constexpr int kFewestRowsOfMany = 5;
  static constexpr int kMostRowsOfMany = 21;

  // The delay drawn for the next batch.
  float _timer = 0;

 private:
  void Schedule();
  // When the next batch is due, in game time; negative when none is.
  double _dueAt = -1;
};

}  // namespace plk
