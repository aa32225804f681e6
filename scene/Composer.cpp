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
// The strip of tiles: room around them, and columns for every category there could be.
constexpr float kStripPadding = 15;
constexpr int kStripColumns = 64;

// One category tile of the composer. Every tile has a path of its own: the first keeps the plain name
// that scripts click, the others are numbered from 2 on.
Prefab TilePrefab(Ui& ui) {
  return ui.Template([&scene = ui.scene(), &content = ui.content()](GameObject& parent) -> GameObject& {
    Ui strip = Ui(scene, content).For("Composer", parent, "Sheet/Strip/Content");
    std::size_t n = parent.Children().size();
    GameObject& tile =
        strip.Node(parent, n == 0 ? "Tile" : "Tile" + std::to_string(n + 1), strip.LookOf(parent, "Tile"));
    Ui made = strip.For("Composer", tile, "Sheet/Strip/Content/Tile");
    VidChoose& choose = tile.AddComponent<VidChoose>();
    choose.background = &made.Fill(tile);
    choose.c = {made.C("raised"), made.C("coral")};
    choose.button = &made.Press(tile, [&choose] { choose.Select(); });
    SayWhyWhenRefused(*choose.button, [&choose, &scene, &content] {
      if (choose.GameManager && choose.GameManager->level >= choose.requiredLevel) return std::string();
      return SayNow(scene, content, "notice_level") + std::to_string(choose.requiredLevel);
    });
    // The category's picture comes with the category.
    const Look& thumbnail = made.LookOf(tile, "Thumbnail");
    choose.Image = &made.Fill(made.Node(tile, "Thumbnail", thumbnail), Color{}, thumbnail.radius);
    GameObject& locker = made.Node(tile, "Lock");
    made.Fill(locker);
    made.Icon(locker, "Icon", "lock");
    choose.locker = &locker;
    choose.requiredLevel_text = &made.Label(tile, "Level", {.bold = true});
    choose.requiredLevel_lan = content.TextPair("required_level");
    // The category's name over the foot of its thumbnail.
    GameObject& band = made.Node(tile, "NameBand");
    made.Fill(band);
    Text& name = made.Label(band, "Name", {.bold = true, .shadow = true});
    name.wrap = true;
    name.maxLines = 2;
    choose.name_text = &name;
    return tile;
  });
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
  GameObject& strip = ui.Node(sheet, "Strip");
  strip.AddComponent<RectMask>();
  ui.HitArea(strip);
  GameObject& content = ui.Node(strip, "Content");
  content.transform.anchorMin = {0, 0.5f};
  content.transform.anchorMax = {1, 0.5f};
  // One row of tiles, side by side, their gap apart.
  GridLayout& grid = content.AddComponent<GridLayout>();
  const Look& tiles = ui.LookOf(strip, "Content");
  grid.cellSize = ui.LookOf(content, "Tile").size;
  grid.spacing = {tiles.gap, 0};
  grid.padding = kStripPadding;
  grid.columns = kStripColumns;
  ScrollView& scroll = strip.AddComponent<ScrollView>();
  scroll.content = &content;
  composer.Content = &content;
  composer.ChooseVidPrefab = TilePrefab(ui);
  composer.vids = ui.content().categories;
}

// The description field with its title and character counter.
void BuildDescription(Ui& ui, GameObject& sheet, VideoHandler& composer) {
  composer.description_text =
      &ui.Label(sheet, "DescriptionTitle", {.bold = true, .align = Text::Align::Start});
  composer.inputfield_counter = &ui.Label(sheet, "Counter", {.align = Text::Align::End});
  GameObject& field = ui.Node(sheet, "Description");
  composer.inputfieldBackground = &ui.Fill(field);
  composer.inputfieldBackground->raycastTarget = true;
  ui.Fill(ui.Node(field, "Outline"));
  InputField& input = field.AddComponent<InputField>();
  input.characterLimit = static_cast<int>(SaveScript::kDescriptionLimit);
  input.textComponent = &ui.Label(field, "Text", {.align = Text::Align::Start});
  input.placeholder = &ui.Label(field, "Placeholder", {.align = Text::Align::Start});
  composer.inptf = &input;
  const Look& fieldLook = ui.LookOf(sheet, "Description");
  AddFocusLook(ui, field, input, fieldLook.size, fieldLook.radius);
  composer.inputfield_text = input.placeholder;
}

// Cancel and publish; the publish button is covered while it cannot be pressed and throws notes.
void BuildButtons(Ui& ui, GameObject& sheet, VideoHandler& composer) {
  GameObject& cancel = ui.Node(sheet, "Cancel");
  ui.Fill(cancel);
  ui.Press(cancel, [&composer] { composer.VideoOut(); });
  composer.cancel_text = &ui.Label(cancel, "Text", {.bold = true});
  GameObject& publish = ui.Node(sheet, "Publish");
  ui.Fill(publish);
  // A description that is too short leaves the button pressable (it looks unavailable); the tap says why.
  composer.PublishButton = &ui.Press(publish, [&composer, &scene = ui.scene(), &content = ui.content()] {
    ShowNotice(scene, WhyNotPublish(composer, scene, content));
    composer.Publish();
  });
  SayWhyWhenRefused(*composer.PublishButton, [&composer, &scene = ui.scene(), &content = ui.content()] {
    return WhyNotPublish(composer, scene, content);
  });
  composer.publish_text = &ui.Label(publish, "Text", {.bold = true});
  GameObject& cover = ui.Node(publish, "Disabled");
  ui.Fill(cover);
  composer.imagePublishDisabler = &cover;
  // Under five characters the button already takes taps but cannot publish: it looks it, and the
  // minimum shows under the field.
  GameObject& tooShort = ui.Node(publish, "TooShort");
  ui.Fill(tooShort);
  DescriptionMinimum& minimum = sheet.AddComponent<DescriptionMinimum>();
  minimum.field = composer.inptf;
  minimum.cover = &tooShort;
  Text& hint = ui.Label(sheet, "Minimum", {.align = Text::Align::Start});
  hint.text = ui.Say("composer_minimum");
  minimum.hint = &hint.Object();
  GameObject& notes = ui.Node(publish, "Notes");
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

VideoHandler& BuildComposer(Ui& base, GameObject& canvasRoot) {
  GameObject& window = base.Stretched(canvasRoot, "Composer");
  Ui ui = base.For("Composer", window);
  window.SetTag(tags::kVids);
  window.AddComponent<Canvas>().sortingOrder = kWindowLayer;
  ui.Fill(window, ui.C("backdrop")).raycastTarget = true;
  GameObject& sheet = ui.Node(window, "Sheet");
  VideoHandler& composer = window.AddComponent<VideoHandler>();
  composer.image = &ui.Fill(sheet);
  Animator& anim = window.AddComponent<Animator>();
  anim.windowStyle = Animator::WindowStyle::SlideUp;
  anim.sheet = &sheet;
  composer.anim = &anim;
  window.AddComponent<Modal>().close = [&composer] { composer.VideoOut(); };

  composer.title_text = &ui.Label(sheet, "Title", {.bold = true});
  composer.top_vid = &ui.Fill(ui.Node(sheet, "TopLine"));
  BuildStrip(ui, sheet, composer);
  composer.bottom_vid = &ui.Fill(ui.Node(sheet, "BottomLine"));
  BuildDescription(ui, sheet, composer);

  composer.cost_text = &ui.Label(sheet, "CostCaption", {.align = Text::Align::Start});
  composer.cost_text->text = ui.Say("composer_cost");
  composer.cost_t = &ui.Label(sheet, "Cost", {.bold = true, .align = Text::Align::Start, .shadow = true});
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
