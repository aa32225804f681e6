#include "create/DescriptionMinimum.h"
#include "create/VidChoose.h"
#include "create/VideoHandler.h"
#include "game/SaveScript.h"
#include "game/Tags.h"
#include "game/Video.h"
#include "platform/base/Utf8.h"
#include "platform/core/GridLayout.h"
#include "platform/core/InputField.h"
#include "platform/core/RectMask.h"
#include "platform/core/ScrollView.h"
#include "scene/Builders.h"
#include "ui/ShortNotice.h"

namespace plk::sceneui {

namespace {
// One category tile of the composer. Every tile has a path of its own: the first keeps the plain name
// that scripts click, the others are numbered from 2 on.
Prefab TilePrefab(Ui& ui) {
  return [&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui made(scene, content);
    std::size_t n = parent.Children().size();
    GameObject& tile =
        made.Node(parent, n == 0 ? "Tile" : "Tile" + std::to_string(n + 1), {0, 0}, {220, 390});
    VidChoose& choose = tile.AddComponent<VidChoose>();
    choose.background = &made.Fill(tile, made.C("raised"), 20);
    choose.c = {made.C("raised"), made.C("coral")};
    choose.button = &made.Press(tile, [&choose] { choose.Select(); });
    SayWhyWhenRefused(*choose.button, [&choose, &scene, &content] {
      if (choose.GameManager && choose.GameManager->level >= choose.requiredLevel) return std::string();
      return SayNow(scene, content, "notice_level") + std::to_string(choose.requiredLevel);
    });
    choose.Image = &made.Fill(made.Node(tile, "Thumbnail", {0, 0}, {200, 370}), Color{}, 14);
    GameObject& locker = made.Node(tile, "Lock", {0, 0}, {200, 370});
    made.Fill(locker, made.C("ink").WithAlpha(0.7f), 14);
    made.Icon(locker, "Icon", "lock", {0, 30}, 90, made.C("white"));
    choose.locker = &locker;
    choose.requiredLevel_text = &made.Label(tile, "Level", {0, -60}, {200, 44}, 30, true, made.C("gold"));
    choose.requiredLevel_lan = content.TextPair("required_level");
    // The category's name over the foot of its thumbnail.
    GameObject& band = made.Node(tile, "NameBand", {0, -140}, {200, 90});
    made.Fill(band, made.C("ink").WithAlpha(0.72f), 14);
    Text& name =
        made.Label(band, "Name", {0, 0}, {188, 84}, 28, true, made.C("white"), Text::Align::Center, true);
    name.wrap = true;
    name.maxLines = 2;
    choose.name_text = &name;
    return tile;
  };
}

// What stops publishing now, the first thing the player would fix first; empty when nothing does.
std::string WhyNotPublish(VideoHandler& composer, const Scene& scene, const Content& content) {
  // No change of text, category or money can publish to a full channel: said first.
  if (composer.ChannelFull()) return SayNow(scene, content, "notice_channel_full");
  if (composer.choosed_type == Video::kNoCategory) return SayNow(scene, content, "notice_category");
  if (!composer.inptf || Utf8Length(composer.inptf->text) < VideoHandler::kShortestDescription)
    return SayNow(scene, content, "notice_description");
  float price = composer.Cost();
  if (!composer.GameManager || !(price <= composer.GameManager->money))
    return SayNow(scene, content, "notice_money") + (composer.cost_t ? composer.cost_t->text : "");
  return "";
}

// The strip of category tiles that scrolls sideways.
void BuildStrip(Ui& ui, GameObject& sheet, VideoHandler& composer) {
  GameObject& strip = ui.Node(sheet, "Strip", {0, 270}, {920, 420});
  strip.AddComponent<RectMask>();
  ui.HitArea(strip);
  GameObject& content = ui.Node(strip, "Content", {0, 0}, {0, 420}, {0, 0.5f}, kCenter);
  content.transform.anchorMin = {0, 0.5f};
  content.transform.anchorMax = {1, 0.5f};
  GridLayout& grid = content.AddComponent<GridLayout>();
  grid.cellSize = {220, 390};
  grid.spacing = {20, 0};
  grid.padding = 15;
  grid.columns = 64;
  ScrollView& scroll = strip.AddComponent<ScrollView>();
  scroll.content = &content;
  composer.Content = &content;
  composer.ChooseVidPrefab = TilePrefab(ui);
  composer.vids = ui.content().categories;
}

// The description field with its title and character counter.
void BuildDescription(Ui& ui, GameObject& sheet, VideoHandler& composer) {
  composer.description_text = &ui.Label(sheet, "DescriptionTitle", {-440, -10}, {600, 50}, 34, true,
                                        ui.C("white"), Text::Align::Start);
  composer.inputfield_counter =
      &ui.Label(sheet, "Counter", {440, -10}, {300, 50}, 30, false, ui.C("muted"), Text::Align::End);
  GameObject& field = ui.Node(sheet, "Description", {0, -110}, {900, 120});
  composer.inputfieldBackground = &ui.Fill(field, ui.C("panel"), 24);
  composer.inputfieldBackground->raycastTarget = true;
  Image& fieldOutline =
      ui.Fill(ui.Node(field, "Outline", {0, 0}, {900, 120}), ui.C("muted").WithAlpha(0.6f), 24);
  fieldOutline.outlineWidth = 3;
  InputField& input = field.AddComponent<InputField>();
  input.characterLimit = static_cast<int>(SaveScript::kDescriptionLimit);
  input.textComponent =
      &ui.Label(field, "Text", {-420, 0}, {840, 100}, 34, false, ui.C("white"), Text::Align::Start);
  input.placeholder =
      &ui.Label(field, "Placeholder", {-420, 0}, {840, 100}, 34, false, ui.C("muted"), Text::Align::Start);
  composer.inptf = &input;
  AddFocusLook(ui, field, input, {900, 120}, 24);
  composer.inputfield_text = input.placeholder;
}

// Cancel and publish; the publish button is covered while it cannot be pressed and throws notes.
void BuildButtons(Ui& ui, GameObject& sheet, VideoHandler& composer) {
  GameObject& cancel = ui.Node(sheet, "Cancel", {-230, -520}, {400, 120});
  Image& cancelOutline = ui.Fill(cancel, ui.C("coral"), 60);
  cancelOutline.outlineWidth = 5;
  ui.Press(cancel, [&composer] { composer.VideoOut(); });
  composer.cancel_text = &ui.Label(cancel, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
  GameObject& publish = ui.Node(sheet, "Publish", {230, -520}, {400, 120});
  ui.Fill(publish, ui.C("coral"), 60);
  // A description that is too short leaves the button pressable (it looks unavailable); the tap says why.
  composer.PublishButton = &ui.Press(publish, [&composer, &scene = ui.scene(), &content = ui.content()] {
    ShowNotice(scene, WhyNotPublish(composer, scene, content));
    composer.Publish();
  });
  SayWhyWhenRefused(*composer.PublishButton, [&composer, &scene = ui.scene(), &content = ui.content()] {
    return WhyNotPublish(composer, scene, content);
  });
  composer.publish_text = &ui.Label(publish, "Text", {0, 0}, {380, 100}, 40, true, ui.C("white"));
  GameObject& cover = ui.Node(publish, "Disabled", {0, 0}, {400, 120});
  ui.Fill(cover, ui.C("ink").WithAlpha(0.35f), 60);
  composer.imagePublishDisabler = &cover;
  // Under five characters the button already takes taps but cannot publish: it looks it, and the
  // minimum shows under the field.
  GameObject& tooShort = ui.Node(publish, "TooShort", {0, 0}, {400, 120});
  ui.Fill(tooShort, ui.C("ink").WithAlpha(0.35f), 60);
  DescriptionMinimum& minimum = sheet.AddComponent<DescriptionMinimum>();
  minimum.field = composer.inptf;
  minimum.cover = &tooShort;
  Text& hint =
      ui.Label(sheet, "Minimum", {-440, -196}, {600, 40}, 28, false, ui.C("muted"), Text::Align::Start);
  hint.text = ui.Say("composer_minimum");
  minimum.hint = &hint.Object();
  GameObject& notes = ui.Node(publish, "Notes", {0, 40}, {10, 10});
  notes.SetTag(tags::kNotesParticles);
  Effect(notes,
         {.sprite = "star",
          .rate = 14,
          .angle = {60, 120},
          .speed = {80, 200},
          .gravity = 0,
          .size = {18, 30},
          .spread = 150},
         {ui.C("gold"), ui.C("white")});
}
}  // namespace

VideoHandler& BuildComposer(Ui& ui, GameObject& canvasRoot) {
  GameObject& window = ui.Stretched(canvasRoot, "Composer");
  window.SetTag(tags::kVids);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet", {0, -80}, {1000, 1320});
  VideoHandler& composer = window.AddComponent<VideoHandler>();
  composer.image = &ui.Fill(sheet, ui.C("raised"), 32);
  Animator& anim = window.AddComponent<Animator>();
  anim.windowStyle = Animator::WindowStyle::SlideUp;
  anim.sheet = &sheet;
  composer.anim = &anim;

  composer.title_text = &ui.Label(sheet, "Title", {0, 580}, {900, 80}, 56, true, ui.C("white"));
  composer.top_vid = &ui.Fill(ui.Node(sheet, "TopLine", {0, 520}, {900, 4}), ui.C("muted").WithAlpha(0.5f));
  BuildStrip(ui, sheet, composer);
  composer.bottom_vid =
      &ui.Fill(ui.Node(sheet, "BottomLine", {0, 40}, {900, 4}), ui.C("muted").WithAlpha(0.5f));
  BuildDescription(ui, sheet, composer);

  composer.cost_text =
      &ui.Label(sheet, "CostCaption", {-440, -250}, {300, 50}, 32, false, ui.C("muted"), Text::Align::Start);
  composer.cost_text->text = ui.Say("composer_cost");
  composer.cost_t =
      &ui.Label(sheet, "Cost", {-440, -305}, {400, 70}, 56, true, ui.C("gold"), Text::Align::Start, true);
  BuildButtons(ui, sheet, composer);

  composer.cancel = ui.content().TextPair("composer_cancel");
  composer.publish = ui.content().TextPair("composer_publish");
  composer.title = ui.content().TextPair("composer_title");
  composer.description = ui.content().TextPair("composer_description");
  composer.inputfield = ui.content().TextPair("composer_placeholder");
  composer.c = {ui.C("white"), ui.C("raised")};
  return composer;
}

}  // namespace plk::sceneui
