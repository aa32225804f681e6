/*
 * Shows one card at a time. Show starts it at once or queues it; Update, run every frame, slides
 * the current card in and out by the scene's time, switches it off and then takes the next from
 * the queue.
 */
#include "ui/AchievementToast.h"

#include <algorithm>

#include "audio/SoundsManager.h"
#include "platform/base/Math.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"

namespace plk {

void AchievementToast::Show(std::string sprite, std::string captionText, std::string titleText) {
  Entry entry{std::move(sprite), std::move(captionText), std::move(titleText)};
  // A nonempty queue also makes a newcomer wait, which keeps the cards in order of arrival.
  if (Showing() || !_waiting.empty() || GetScene().TopModal())
    _waiting.push_back(std::move(entry));
  else
    Begin(std::move(entry));
}

bool AchievementToast::Showing() const {
  return card && card->ActiveSelf();
}

void AchievementToast::Begin(Entry entry) {
  if (!card) return;
  // Read only while the card is off: during a glide its height is offset and would be mistaken for
  // its resting place.
  if (!Showing()) _restY = card->transform.localPosition.y;
  if (icon) icon->sprite = std::move(entry.sprite);
  if (caption) caption->text = std::move(entry.caption);
  if (title) title->text = std::move(entry.title);
  card->SetActive(true);
  card->transform.localPosition.y = _restY + drop;
  _shownAt = GetScene().Time();
  if (sounds) sounds->Play(sound);
}

void AchievementToast::Update() {
  if (!Showing()) {
    // A card waits while a window is open: it would cover the window's title and first row.
    if (!_waiting.empty() && !GetScene().TopModal()) {
      Entry next = std::move(_waiting.front());
      _waiting.pop_front();
      Begin(std::move(next));
    }
    return;
  }
  const double age = GetScene().Time() - _shownAt;
  const double total = seconds + 2 * glideSeconds;
  if (age >= total) {
    card->transform.localPosition.y = _restY;
    card->SetActive(false);
    return;
  }
  // Eased in, held, eased out.
  double in = std::clamp(age / glideSeconds, 0.0, 1.0);
  double out = std::clamp((total - age) / glideSeconds, 0.0, 1.0);
  double shown = std::min(in, out);
  // Halfway through a glide `shown` is 0.5 and `eased` 0.875, so a drop of 260 leaves the card
  // 32.5 from its place.
  double eased = 1 - (1 - shown) * (1 - shown) * (1 - shown);
  card->transform.localPosition.y = _restY + drop * static_cast<float>(1 - eased);
}

}  // namespace plk
