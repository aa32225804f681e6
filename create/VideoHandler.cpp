/*
 * Runs the composer, where a video gets its description and category and is paid for. Start builds
 * the category tiles and hides the window after a delay; VideoIn and VideoOut open and close it.
 * Tiles write choosed_type, and Update refreshes the price, character count and publish button
 * from the current state. Publish repeats the checks itself before it spends the money and creates
 * the video.
 */
#include "create/VideoHandler.h"

#include <algorithm>

#include "create/VidChoose.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "game/VideoFile.h"
#include "platform/base/Format.h"
#include "platform/base/Utf8.h"
#include "platform/core/Animator.h"
#include "platform/core/Button.h"
#include "platform/core/GridLayout.h"
#include "platform/core/Image.h"
#include "platform/core/InputField.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Text.h"

namespace plk {

namespace {
constexpr float kHideAtStartSeconds = 2;
constexpr float kHideAfterCloseSeconds = 0.5f;
constexpr float kSecondVideoPrice = 300;
constexpr float kPricePerVideo = 500;
}  // namespace

void VideoHandler::Start() {
  publishPS = GetScene().ComponentWithTag<ParticleSystem>(tags::kNotesParticles);
  GameManager = GetScene().ComponentWithTag<SaveScript>(tags::kGameManager);
  SetLanguage();
  SpawnOnStart();
  FitStrip();
  Cost();
}

void VideoHandler::FitStrip() {
  if (!Content) return;
  // Anchored to both edges of the strip and wider by what the tiles need beyond it, so the scroll
  // ends where the last tile does whatever the number of categories.
  Content->transform.localPosition.x = 0;
  const auto* grid = Content->GetComponent<GridLayout>();
  const GameObject* strip = Content->Parent();
  if (!grid || !strip) return;
  // Tiles needing 1200 in a strip 800 wide give 400 extra; tiles that fit give 0, so the content
  // is never narrower than the strip.
  Content->transform.sizeDelta.x = std::max(0.f, grid->PreferredWidth() - strip->RectSize().x);
}

void VideoHandler::SetLanguage() {
  const PlayerPrefs& prefs = GetScene().prefs;
  if (cancel_text) cancel_text->text = Localize(cancel, prefs);
  if (publish_text) publish_text->text = Localize(publish, prefs);
  if (title_text) title_text->text = Localize(title, prefs);
  if (description_text) description_text->text = Localize(description, prefs);
  if (inputfield_text) inputfield_text->text = Localize(inputfield, prefs);
}

// Walks the levels upwards so the tiles come out ordered by required level, and in vids order
// within a level. Levels 3, 0, 3 produce tiles for entries 1, 0, 2.
void VideoHandler::SpawnOnStart() {
  std::int32_t highest = 0;
  for (const VideoToChoose& v : vids) highest = std::max(highest, v.requiredLevel);
  if (ChooseVidPrefab && Content)
    for (std::int32_t level = 0; level <= highest; ++level)
      for (std::size_t j = 0; j < vids.size(); ++j) {
        if (vids[j].requiredLevel != level) continue;
        GameObject& tile = GetScene().Instantiate(ChooseVidPrefab, Content, {});
        if (auto* choose = tile.GetComponent<VidChoose>()) {
          // The type is the index in vids, not the place in the strip, because VidChoose uses it
          // to look up its entry.
          choose->type = static_cast<std::int32_t>(j);
          choose->requiredLevel = vids[j].requiredLevel;
          choose->SetRequiredLevel();
        }
      }
  Invoke("TurnOff", kHideAtStartSeconds, [this] { TurnOff(); });
}

// Prices the next video by how many exist and writes the price to its label as well: 0 for the
// first, 300 for the second, then 500 per existing video, so 1000 with two and 1500 with three.
float VideoHandler::Cost() {
  std::size_t n = GameManager ? GameManager->videos.size() : 0;
  float price = n == 0 ? 0.f : n == 1 ? kSecondVideoPrice : kPricePerVideo * static_cast<float>(n);
  if (cost_t) cost_t->text = "$" + FormatFixed(price, 0);
  return price;
}

bool VideoHandler::ChannelFull() const {
  return GameManager && GameManager->videos.size() >= videofile::kMostVideos;
}

std::string VideoHandler::NumOfChars() const {
  // Counts characters rather than bytes, so a Polish letter stored in two bytes adds one.
  std::size_t typed = inptf ? Utf8Length(inptf->text) : 0;
  int limit = inptf ? inptf->characterLimit : 0;
  return std::to_string(typed) + "/" + std::to_string(limit);
}

void VideoHandler::publishButton() {
  // Any text counts as a description here; the minimum length is enforced in Publish.
  bool described = inptf && !inptf->text.empty();
  bool offered = described && choosed_type != Video::kNoCategory && GameManager && !ChannelFull() &&
                 GameManager->money >= cost_publish;
  if (PublishButton) PublishButton->interactable = offered;
  if (imagePublishDisabler) imagePublishDisabler->SetActive(!offered);
  if (!publishPS) return;
  // This runs every frame, so the particles are started or stopped just when their state differs
  // from the offer.
  if (offered && !publishPS->IsPlaying()) publishPS->Play();
  if (!offered && publishPS->IsPlaying()) publishPS->Stop();
}

// Calls onDescribed each frame while the description is long enough, until it returns true and did
// stays set.
void VideoHandler::Update() {
  // The threshold follows the price, so the button's state matches what publishing accepts.
  cost_publish = Cost();
  if (inputfield_counter) inputfield_counter->text = NumOfChars();
  // The guide hears once that the description is long enough, whichever step it is at.
  if (!did && inptf && Utf8Length(inptf->text) >= kShortestDescription && onDescribed) did = onDescribed();
  publishButton();
}

void VideoHandler::SetColor(int) {
  if (inputfieldBackground) inputfieldBackground->color = c[1];
  if (image) image->color = c[1];
  if (top_vid) top_vid->sprite = line[1];
  if (bottom_vid) bottom_vid->sprite = line[1];
  if (title_text) title_text->color = c[0];
}

void VideoHandler::VideoIn() {
  // Reopening within half a second of closing would otherwise let the pending TurnOff hide the
  // window again.
  CancelInvoke("TurnOff");
  Object().SetActive(true);
  if (anim) anim->SetBool("isOpened", true);
  FitStrip();
  SetColor(0);
  // Locks are evaluated afresh at every opening, so a level-up unlocks a tile at once.
  for (VidChoose* tile : GetScene().FindObjectsOfType<VidChoose>()) tile->Check();
}

void VideoHandler::VideoOut() {
  if (anim) anim->SetBool("isOpened", false);
  // The object stays active for the delay, which leaves the animator time to act on isOpened.
  Invoke("TurnOff", kHideAfterCloseSeconds, [this] { TurnOff(); });
}

void VideoHandler::TurnOff() {
  Object().SetActive(false);
}

void VideoHandler::Publish() {
  if (!inptf || !GameManager || ChannelFull()) return;
  if (Utf8Length(inptf->text) < VideoHandler::kShortestDescription || choosed_type == Video::kNoCategory)
    return;
  float price = Cost();
  // Written as a negated comparison, this also refuses when either number is NaN. A price of 0
  // passes with no money.
  if (!(price <= GameManager->money)) return;
  // The price depends on the number of videos, so it is charged before CreateVideo runs; the Cost
  // call further down updates the label afterwards.
  GameManager->Spend(Cost());
  GameManager->CreateVideo(choosed_type, 0, 0, 0, 0, inptf->text, 0);
  VideoOut();
  Cost();
  // The field is cleared last because CreateVideo takes its text as the description.
  inptf->SetText("");
}

}  // namespace plk
