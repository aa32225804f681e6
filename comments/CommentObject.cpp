/*
 * Takes one comment row from its first display to its removal. VideoComments fills the fields and
 * calls UpdateComment to copy them to the widgets; LikeComment pays out, raises the count and
 * schedules the ending flag, and Update then shrinks the row until it can be destroyed. The
 * clicked flag lets that happen once.
 */
#include "comments/CommentObject.h"

#include <cmath>

#include "comments/VideoComments.h"
#include "feed/VideoObject.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "game/WordNotation.h"
#include "platform/core/Image.h"
#include "platform/core/Text.h"

namespace plk {

void CommentObject::Awake() {
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
}

void CommentObject::UpdateComment() {
  if (avatar_i) avatar_i->sprite = Avatar;
  if (username_text) username_text->text = username;
  if (comment_text) comment_text->text = Localize(comment, GetScene().prefs);
  if (amount_of_likes) amount_of_likes->text = WordNotation(likesUnderComment, false);
}

void CommentObject::LikeComment() {
  // A comment is liked once: taps on a row already on its way out pay nothing more.
  if (clicked) return;
  Scene& scene = GetScene();
  // The salary sums every active panel, so any one of them can take the reward.
  if (GameManager)
    for (VideoObject* panel : scene.FindObjectsOfType<VideoObject>())
      if (panel->v) {
        panel->v->ViewsUnWithdrawed += GameManager->clickPower * kLikeTaps * GameManager->eCPM;
        break;
      }
  if (hearth_i) {
    hearth_i->sprite = hearth_s;
    hearth_i->color = c;
  }
  if (amount_of_likes) amount_of_likes->color = c;
  clicked = true;
  if (GameManager) GameManager->stats.commentsLiked += 1;
  likesUnderComment += 1;
  if (amount_of_likes) amount_of_likes->text = WordNotation(likesUnderComment, false);
  if (prefabParticle) SpawnAtPointer(scene, prefabParticle);
  Invoke("Ending", kEndingDelay, [this] { ending = true; });
}

void CommentObject::Update() {
  if (!ending) return;
  Vec3& scale = Object().transform.localScale;
  float length = std::hypot(scale.x, scale.y);
  if (length <= kShrinkPerFrame) {
    scale = {0, 0, 0};
  } else {
    // Scaling both axes by one factor shortens the scale by 0.125 and keeps its proportions. From
    // (1, 1) the length 1.414 drops to 1.289, so keep is about 0.91, and the twelfth frame reaches
    // zero.
    float keep = (length - kShrinkPerFrame) / length;
    scale = {scale.x * keep, scale.y * keep, 0};
  }
  if (scale.x > 0) return;
  // The list must drop its pointer before the row is destroyed, and CreateComments needs that list
  // empty to make another batch.
  if (owner) owner->DeleteFromList(Object());
  ending = false;
  GetScene().Destroy(Object());
}

}  // namespace plk
