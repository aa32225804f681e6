#include "platform/base/FileSystem.h"
#include "platform/core/GridLayout.h"
#include "platform/core/Localized.h"
#include "platform/core/RectMask.h"
#include "platform/core/ScrollView.h"
#include "scene/Builders.h"
#include "scene/ShellUi.h"
#include "ui/PolicyReader.h"

namespace plk::sceneui {

void BuildPolicyWindow(Ui& base, GameObject& canvasRoot) {
  ShellWindow w = BuildShellWindow(base, canvasRoot, "PolicyWindow", kPrivacyLayer + 1, "isOpened");
  Ui& ui = w.ui;
  GameObject& sheet = *w.sheet;
  PolicyReader& reader = w.window->AddComponent<PolicyReader>();
  reader.anim = w.animator;
  w.modal->close = [&reader] { reader.CloseUI(); };
  reader.page = ui.content().privacyPolicyPages;
  // Over every window but a spot; Escape closes it.
  w.modal->close = [&reader] { reader.CloseUI(); };

  // The page of the player's language, read as the scene is built (a change of language builds it
  // again). Content loading made sure it is there; a page that went away meanwhile shows no sections.
  std::string error;
  std::optional<std::string> html = files::Read(Localize(reader.page, ui.scene().prefs), error);
  if (!html) ui.scene().log.Warning("The privacy policy cannot be read: " + error);
  PolicyReader::Page page = PolicyReader::Read(html ? *html : "");

  ui.Label(sheet, "Title", {.bold = true}).text = page.title;
  GameObject& close = ui.Node(sheet, "Close");
  ui.HitArea(close);
  ui.Icon(close, "Icon", "close");
  ui.Press(close, [&reader] { reader.CloseUI(); });

  // The sections in a list that scrolls inside its view.
  GameObject& view = ui.Node(sheet, "List");
  view.AddComponent<RectMask>();
  ui.HitArea(view);
  GameObject& list = ui.Node(view, "Content");
  list.transform.anchorMin = {0, 1};
  list.transform.anchorMax = {1, 1};
  GridLayout& grid = list.AddComponent<GridLayout>();
  grid.cellSize = ui.LookOf(list, "Section").size;
  grid.spacing = {0, ui.LookOf(view, "Content").gap};
  grid.columns = 1;
  ScrollView& scroll = view.AddComponent<ScrollView>();
  scroll.horizontal = false;
  scroll.content = &list;
  Ui rows = ui.For("PolicyWindow", list, "Sheet/List/Content");
  int made = 0;
  for (const PolicyReader::Section& section : page.sections) {
    const Look& place = rows.LookOf(list, "Section");
    GameObject& row = rows.Node(list, made == 0 ? "Section" : "Section" + std::to_string(made + 1), place);
    ++made;
    Ui cell = rows.For("PolicyWindow", row, "Sheet/List/Content/Section");
    cell.Fill(row);
    Text& heading = cell.Label(row, "Heading", {.bold = true, .align = Text::Align::Start});
    heading.text = section.heading;
    heading.shrinkToFit = true;
    Text& body = cell.Label(row, "Body", {.align = Text::Align::Start});
    body.wrap = true;
    body.maxLines = 12;
    body.shrinkToFit = true;
    body.vertical = Text::Align::Start;
    body.text = section.body;
  }
  list.transform.sizeDelta = {0, grid.PreferredHeight()};

  Text* open = nullptr;
  Pill(ui, sheet, "Open", open, [&reader] { reader.OpenInBrowser(); });
  open->text = ui.Say("privacy_open");
}

}  // namespace plk::sceneui
